#pragma once

class SimulatedReceiverProtocol;

// "[OUTPUT]NAME,ONCE|ONCHANGE|OFF|ONTIME,seconds" for the catalog's outputs, and "[OUTPUT]" alone
// for the list of streaming outputs.
void AddOutputCommands(SimulatedReceiverProtocol& protocol);
