#include "tests/sim/SimBootLoaderCommands.h"

#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

std::string BootLoaderPing(SimReceiverState& rx, const SimCommand& command) {
    if (command.arguments.rfind("PING", 0) != 0) return {};
    // The boot loader talks at 57600: the line changes once this answer is out.
    if (rx.Mode() == SimMode::kApplication) rx.RequestLineSpeed(kBootLoaderBaud);
    rx.SetMode(SimMode::kBootLoader);
    return "[BOOTLOADA]PING,NAV_PROG\r\n";
}

}  // namespace

void AddBootLoaderCommands(SimulatedReceiverProtocol& protocol) {
    protocol.Handle("BOOTLOADA", BootLoaderPing);
    protocol.HandleInBootLoader("BOOTLOADA", BootLoaderPing);
    protocol.HandleInBootLoader("RESET", [](SimReceiverState& rx, const SimCommand&) {
        rx.SetMode(SimMode::kApplication);
        return std::string();
    });
}
