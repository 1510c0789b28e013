#pragma once
// The RINEX versions a user chooses between, as the command line, the settings file and the
// dialogs name them, and what each sets in a job.

#include <optional>
#include <string>

#include "logtools/rinex/RinexTypes.h"

enum class RinexVersionChoice { k210, k211, k305 };

// "2.10", "2.11" or "3.05", white space around it allowed; none for anything else.
std::optional<RinexVersionChoice> ParseRinexVersionChoice(const std::string& text);
// "2.10", "2.11" or "3.05".
const char* RinexVersionChoiceText(RinexVersionChoice version);
// The job's 2.11 flag and 3.05 choice for the version; 3.05 clears the 2.11 flag.
void ApplyRinexVersionChoice(RinexVersionChoice version, RinexJobParams& job);
// The version the job asks for.
RinexVersionChoice JobRinexVersionChoice(const RinexJobParams& job);
