#pragma once
// What a simulated receiver tells the dashboard: its battery line ("[BATSTAT]" query, the line
// kept as the setting "BATSTAT"), the correction echo "[ECHODGPSB]" (CMR), the radio status
// "[RTKRADIOSTATUS1B]", and the alert lines it sends on its own.

#include <string>

class SimOutputCatalog;
class SimReceiverState;
class SimulatedReceiverProtocol;

// Battery 1 good, battery 2 not installed, on external power.
inline constexpr const char* kSimBatteryLine = "EXT,0,12.30,8.10,24.5,GOOD,0.00,0.0,NONE";

void AddDashboardOutputs(SimOutputCatalog& catalog);
void AddDashboardCommands(SimulatedReceiverProtocol& protocol, SimReceiverState& receiver);
// An alert the receiver raises unasked: "[DBA]" or "[PANICA]" with its text and CR LF.
std::string SimAlertLine(const std::string& keyword, const std::string& text);
