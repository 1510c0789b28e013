#pragma once

class SimulatedReceiverProtocol;

// Settings and queries the receiver takes with a plain "[OK]", and the binary frames it accepts
// when the program sends them back ("[ALM1B]", "[EPHEM1B]").
void AddSettingCommands(SimulatedReceiverProtocol& protocol);
