#include "tests/sim/SimIdentityCommands.h"

#include "tests/sim/SimulatedReceiverProtocol.h"

void AddIdentityCommands(SimulatedReceiverProtocol& protocol) {
    for (const char* keyword : {"PING", "PIOPING"}) {
        const std::string name = keyword;
        protocol.Handle(name, [name](SimReceiverState& rx, const SimCommand&) {
            return "[" + name + "]" + rx.PortIdentity() + "\r\n";
        });
    }
    protocol.Handle("VERSION", [](SimReceiverState& rx, const SimCommand&) { return rx.VersionReply(); });
}
