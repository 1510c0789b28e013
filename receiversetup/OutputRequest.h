#pragma once
// Output requests: "[OUTPUT]" + message name + "," + trigger + CR LF.

#include <string>

enum OutputTrigger : int {
    TRIGGER_ONCE = 0,
    TRIGGER_ONCHANGE = 1,
    TRIGGER_ONTIME = 2,
    TRIGGER_OFF = 3,
};

// "[OUTPUT]PVT1B,ONTIME,.5\r\n" for ("PVT1B", TRIGGER_ONTIME, ".5"); the period is written only
// for TRIGGER_ONTIME. "" when the name is empty or holds a ',', '[', ']', CR or LF, or an
// ONTIME request has no period.
std::string OutputRequest(const std::string& name, OutputTrigger trigger, const std::string& period = "");
