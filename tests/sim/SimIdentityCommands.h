#pragma once

class SimulatedReceiverProtocol;

// What "[PRODUCTINFO]" names: the product and its serial number.
inline constexpr const char* kSimProduct = "VERIDON,12345";

// "[PING]", "[PIOPING]" (answered with the port identity), "[VERSION]" and "[PRODUCTINFO]" (the
// I/O board, when installed, answers the last with its own product).
void AddIdentityCommands(SimulatedReceiverProtocol& protocol);

// The plain "[VERSION]" answered as a receiver in the field answers it: the identity lines, then one per
// firmware component ("NAV", "BOOT1", "BOOT2") as the receiver-options view and the multi-image
// loader read them.
void AnswerVersionsByComponent(SimulatedReceiverProtocol& protocol);
