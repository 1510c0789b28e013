#pragma once

#include <string>
#include <vector>

class SimulatedReceiverProtocol;

// "[QJVQUICKSTART]": START, CANCEL and RESET acknowledged with "[OK]QJVQUICKSTART"; each status
// query answered with the next line of the script (the fields after the keyword), the last one
// repeating. Calling it again replaces the script.
void AddQuickStartCommands(SimulatedReceiverProtocol& protocol,
                           std::vector<std::string> statusScript = {"1,20,0,0,0,0", "2,20,5,0,0,0",
                                                                    "2,20,15,0,0,0", "3,20,20,0,0,0"});
