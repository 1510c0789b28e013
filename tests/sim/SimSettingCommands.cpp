#include "tests/sim/SimSettingCommands.h"

#include "tests/sim/SimulatedReceiverProtocol.h"

void AddSettingCommands(SimulatedReceiverProtocol& protocol) {
    static const char* const kAcknowledged[] = {
        "HELIORAYALTSAT", "ALM1B", "EPHEM1B",
    };
    for (const char* keyword : kAcknowledged) {
        const std::string name = keyword;
        protocol.Handle(name,
                        [name](SimReceiverState&, const SimCommand&) { return "[OK]" + name + "\r\n"; });
    }
}
