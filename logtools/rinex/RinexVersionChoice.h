#pragma once
// The RINEX versions a user chooses between, as the command line, the settings file and the
// dialogs name them, and what each sets in a job.

#include <optional>
#include <string>

#include "logtools/rinex/RinexTypes.h"

// In the order the dialogs list them.
enum class RinexVersionChoice { k210 = 0, k211 = 1, k305 = 2 };
inline constexpr int kRinexVersionChoiceCount = 3;

// "2.10", "2.11" or "3.05", white space around it allowed; none for anything else.
std::optional<RinexVersionChoice> ParseRinexVersionChoice(const std::string& text);
// "2.10", "2.11" or "3.05".
const char* RinexVersionChoiceText(RinexVersionChoice version);
// The job's 2.11 flag and 3.05 choice for the version; 3.05 clears the 2.11 flag.
void ApplyRinexVersionChoice(RinexVersionChoice version, RinexJobParams& job);
// The version the job asks for.
RinexVersionChoice JobRinexVersionChoice(const RinexJobParams& job);
// The version after the dialogs' "RINEX 2.11" box is ticked (2.11) or unticked (2.10 from 2.11,
// else as it was), so that the box is ticked exactly when the version is 2.11.
RinexVersionChoice VersionAfterRinex211Box(bool ticked, RinexVersionChoice current);
// The version a dialog restores from its stored version and its stored 2.11 box: a ticked box is
// 2.11 (a program that knows no 3.05 may have ticked it since), else 3.05 when stored so, else 2.10.
RinexVersionChoice RestoredRinexVersionChoice(const std::string& storedVersion, bool rinex211Ticked);
