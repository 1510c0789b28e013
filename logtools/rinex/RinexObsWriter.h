#pragma once
// RINEX 2.10/2.11 observation files.

#include <cstdio>

#include "logtools/rinex/RinexObsEpochWriter.h"
#include "logtools/rinex/RinexStrength.h"
#include "logtools/rinex/RinexTypes.h"

// Each writer returns false when the stream refused a byte. Every line is written with CR LF in
// front of it, so the header ends without one and the file needs FinishObsFile.
bool WriteObsHeader(FILE* obs, const RinexHeaderInfo& header);
// One epoch with a writer of its own (a conversion keeps one RinexObsEpochWriter for all its
// epochs); phases, which observed the epoch's frame, gives and takes the loss-of-lock memory.
bool WriteObsEpoch(FILE* obs, const RinexHeaderInfo& header, const RinexEpochView& epoch,
                   RinexPhaseMemory& phases, const RinexObsOptions& options);
// Ends the file's last line (appended after the last value).
bool FinishObsFile(FILE* obs);
