#pragma once

#include <string>

class SimulatedReceiverProtocol;

// The line speed of the boot loader after the hand-over.
inline constexpr int kBootLoaderBaud = 57600;

// The simulated boot loader: "[BOOTLOADA]PING..." in application mode hands over to it and in
// either mode is answered "[BOOTLOADA]PING,NAV_PROG" (the hand-over then moves the line to
// kBootLoaderBaud); "[RESET]" in boot loader mode goes back to
// the application without a reply. The boot loader answers nothing else (SimBootLoaderTarget adds
// its upload blocks): application commands meet silence, as on a receiver whose application is
// not running.
void AddBootLoaderCommands(SimulatedReceiverProtocol& protocol);

// From now on the answer to "[BOOTLOADA]PING..." has lead (blanks or tabs) before its words.
void SetBootLoaderPingLead(SimulatedReceiverProtocol& protocol, const std::string& lead);
