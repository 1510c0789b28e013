#pragma once

class SimulatedReceiverProtocol;

// "[PING]", "[PIOPING]" (answered with the port identity) and "[VERSION]".
void AddIdentityCommands(SimulatedReceiverProtocol& protocol);

// The plain "[VERSION]" answered as a receiver in the field answers it: the identity lines, then one per
// firmware component ("NAV", "BOOT1", "BOOT2") as the receiver-options view and the multi-image
// loader read them.
void AnswerVersionsByComponent(SimulatedReceiverProtocol& protocol);
