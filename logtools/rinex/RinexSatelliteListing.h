#pragma once
// How every file version lists a satellite: its system's letter and its number.

#include "logtools/rinex/RinexTypes.h"

// The letter of a RinexSystem in an epoch's satellite list: G, R, S, C, E, J.
char RinexSystemLetter(int system);
// The two-digit number a satellite is listed under (an SBAS PRN minus 100); 0 when the satellite
// has none and cannot be listed.
int RinexListedNumber(const SatelliteKey& key);
