/*
 * Registers the simulated boot loader's keywords. A ping handler, built for a given lead string,
 * is registered in both modes and switches to boot loader mode. A boot loader RESET returns to the
 * application silently.
 */
#include "tests/sim/SimBootLoaderCommands.h"

#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

SimulatedReceiverProtocol::Handler BootLoaderPing(const std::string& lead) {
    return [lead](SimReceiverState& rx, const SimCommand& command) {
        // Only arguments starting with PING get an answer; anything else gets an empty reply and
        // leaves the mode as it is.
        if (command.arguments.rfind("PING", 0) != 0) return std::string();
        // The boot loader talks at 57600: the line changes once this answer is out.
        if (rx.Mode() == SimMode::kApplication) rx.RequestLineSpeed(kBootLoaderBaud);
        rx.SetMode(SimMode::kBootLoader);
        return "[BOOTLOADA]" + lead + "PING,NAV_PROG\r\n";
    };
}

}  // namespace

void AddBootLoaderCommands(SimulatedReceiverProtocol& protocol) {
    SetBootLoaderPingLead(protocol, "");
    protocol.HandleInBootLoader("RESET", [](SimReceiverState& rx, const SimCommand&) {
        rx.SetMode(SimMode::kApplication);
        return std::string();
    });
}

void SetBootLoaderPingLead(SimulatedReceiverProtocol& protocol, const std::string& lead) {
    // Registered in both modes, so the ping is answered whether or not the hand-over has already
    // happened.
    protocol.Handle("BOOTLOADA", BootLoaderPing(lead));
    protocol.HandleInBootLoader("BOOTLOADA", BootLoaderPing(lead));
}
