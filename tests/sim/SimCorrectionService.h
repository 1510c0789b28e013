#pragma once
// The correction service of a simulated receiver: the signal status "[HRSTATUS1B]" of its L-band
// channel on service satellite 600, and the user-defined satellite of "[DEFINEHRSAT]":
//   "[DEFINEHRSAT]"                    -> "[DEFINEHRSAT]DEFINE,id,frequency" or "[DEFINEHRSAT]NONE"
//   "[DEFINEHRSAT]DEFINE,id,frequency" -> "[OK]DEFINEHRSAT" (a whole id and frequency only)
//   "[DEFINEHRSAT]DELETE"              -> "[OK]DEFINEHRSAT"
// anything else is refused with "[??]DEFINEHRSAT".

class SimOutputCatalog;
class SimulatedReceiverProtocol;

void AddCorrectionServiceOutputs(SimOutputCatalog& catalog);
void AddCorrectionServiceCommands(SimulatedReceiverProtocol& protocol);
