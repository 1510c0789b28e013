#pragma once

class SimulatedReceiverProtocol;

// "[PORT]" (a new speed for the line the command came on, after its acknowledgement) and
// "[ETHVCOM]" (the remote link's parameters: set with ON or OFF, listed per socket on a query).
void AddLinkCommands(SimulatedReceiverProtocol& protocol);
