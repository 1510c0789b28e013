#pragma once

class SimulatedReceiverProtocol;

// The receiver's navigation modes ("[PRDGPSMODE]" set and query), its power supply ("[BATSTAT]",
// "[PWALARMLVL]", the "BATSTAT" output), its radio ("[RADIO]" and the "RADIOSTAT" output: "Radio
// off" until a "[RADIO]ON" command) and its current position ("[SETPOSITION]").
void AddPowerRadioCommands(SimulatedReceiverProtocol& protocol);
