#pragma once
// Where a job writes each of its files: the 8.3-style names of RINEX 2 (and of RINEX 3 when the
// job asks for short names) or the IGS long names of RINEX 3, with the compression's extensions.

#include <string>

#include "logtools/rinex/RinexTypes.h"

// fileType: a RinexFileType of a plain file (observation or navigation). The header gives the
// first and last observation and the interval.
std::string MakeRinexOutputPath(const RinexJobParams& params, int fileType, const RinexHeaderInfo& header);
