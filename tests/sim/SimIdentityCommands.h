#pragma once

class SimulatedReceiverProtocol;

// "[PING]", "[PIOPING]" (answered with the port identity) and "[VERSION]".
void AddIdentityCommands(SimulatedReceiverProtocol& protocol);
