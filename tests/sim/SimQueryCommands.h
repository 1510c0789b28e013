#pragma once

class SimReceiverState;
class SimulatedReceiverProtocol;

// Settings of a receiver profile that the receiver reports when queried with no arguments
// ("[DYNAMICS]" is answered "[DYNAMICS]8") and takes with "[OK]" when given a value, which later
// queries report. Their first values go into receiver.
void AddQueryCommands(SimulatedReceiverProtocol& protocol, SimReceiverState& receiver);
