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
    // A query names the product as a receiver in the field does; a value sets nothing here.
    protocol.Handle("PRODUCTINFO", [](SimReceiverState&, const SimCommand& command) {
        return command.arguments.empty() ? std::string("[PRODUCTINFO]") + kSimProduct + "\r\n"
                                         : std::string("[OK]PRODUCTINFO\r\n");
    });
}

void AnswerVersionsByComponent(SimulatedReceiverProtocol& protocol) {
    protocol.SetVersionReply(std::string(SimulatedReceiverProtocol::kVersionReply) +
                             "[VERSION]NAV, 1.04.2\r\n[VERSION]BOOT1, 1.00.0\r\n[VERSION]BOOT2, 1.00.1\r\n");
}
