#pragma once

#include "logtools/rinex/RinexTypes.h"

// The header's observation types in code order as the file carries them (C2 in RINEX 2.11 only);
// their count.
int RinexWrittenTypes(const RinexHeaderInfo& header, int (&types)[kObsD2 + 1]);
