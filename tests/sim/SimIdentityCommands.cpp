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

void AnswerVersionsByComponent(SimulatedReceiverProtocol& protocol) {
    protocol.SetVersionReply(std::string(SimulatedReceiverProtocol::kVersionReply) +
                             "[VERSION]NAV, 1.04.2\r\n[VERSION]BOOT1, 1.00.0\r\n[VERSION]BOOT2, 1.00.1\r\n");
}
