#pragma once
// The header of a RINEX 3.05 observation file, and each system's observation types as the header
// lists them and the epochs follow them.

#include <cstdio>
#include <vector>

#include "logtools/rinex/RinexTypes.h"

// One observation type of a system: a signal (its slot in the system's list of codes) and what
// is observed on it: 'C' range, 'L' phase, 'D' Doppler, 'S' signal strength.
struct RinexObs305Type {
    int slot = 0;
    char kind = 'C';
};

// A system's types from the signals the header scan saw, by signal and then C, L, D, S: every
// signal with a range, and its phase, Doppler and strength when seen.
std::vector<RinexObs305Type> RinexObs305Types(const RinexHeaderInfo& header, int system);

// Every line ends with CR LF; no line is longer than 80 columns. False when the stream refused a
// byte.
bool WriteObs305Header(FILE* obs, const RinexHeaderInfo& header);
