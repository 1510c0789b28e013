#pragma once
// The short names of every output file.

#include <string>

#include "logtools/rinex/RinexTypes.h"

enum RinexFileType : int {
    kRinexObsFile = 0,         // letter O
    kRinexGpsNavFile = 1,      // N
    kRinexGlonassNavFile = 3,  // G
    kRinexMixedNavFile = 4,    // P, RINEX 3 mixed navigation
    kRinexCompactObsFile = 5,  // D, Compact RINEX observations
};

// Directory part of stem (through its last '/' or '\') + the first four characters of the
// stem's file part padded with '_' + day of year of the first observation + "0." + two-digit
// year + the type letter. Any other type gives an empty name.
std::string MakeRinexFileName(const std::string& stem, int type, const RinexHeaderInfo& header);
