#pragma once
// RINEX 2.10/2.11 observation files, and the names of every output file.

#include <cstdio>
#include <string>

#include "logtools/rinex/RinexObsEpochWriter.h"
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

// The letter of a RinexSystem in an epoch's satellite list: G, R, S, C, E, J.
char RinexSystemLetter(int system);
// The two-digit number a satellite is listed under (an SBAS PRN minus 100); 0 when the satellite
// has none and cannot be listed.
int RinexListedNumber(const SatelliteKey& key);

// The header's observation types in code order as the file carries them (C2 in RINEX 2.11 only);
// their count.
int RinexWrittenTypes(const RinexHeaderInfo& header, int (&types)[kObsD2 + 1]);

// C/N0 in dB-Hz to the signal-strength digit 0..9.
int CnoToStrengthIndex(float cn0);

// Each writer returns false when the stream refused a byte. Every line is written with CR LF in
// front of it, so the header ends without one and the file needs FinishObsFile.
bool WriteObsHeader(FILE* obs, const RinexHeaderInfo& header);
// One epoch with a writer of its own (a conversion keeps one RinexObsEpochWriter for all its
// epochs); updates the per-satellite memory used for the loss-of-lock digits.
bool WriteObsEpoch(FILE* obs, const RinexHeaderInfo& header, RinexEpoch& epoch,
                   const RinexObsOptions& options);
// Ends the file's last line (appended after the last value).
bool FinishObsFile(FILE* obs);
