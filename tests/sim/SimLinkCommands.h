#pragma once

class SimulatedReceiverProtocol;

// "[PORT]" (a new speed for one of the receiver's serial ports, or for the line the command came on,
// which changes after its acknowledgement; the query of a port's speed), "[RESET]" (a restart: the
// ports go back to their power-on speeds) and
// "[ETHVCOM]" (the remote link's parameters: set with ON or OFF, listed per socket on a query).
void AddLinkCommands(SimulatedReceiverProtocol& protocol);
