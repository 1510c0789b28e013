#pragma once
// How every file version lists a satellite: its system's letter and its number.

#include "logtools/rinex/RinexTypes.h"

// The letter of a RinexSystem in an epoch's satellite list: G, R, S, C, E, J. Inline, as the next
// one: the writers ask them for every satellite of every epoch.
inline char RinexSystemLetter(int system) {
    constexpr char kLetters[] = {'G', 'R', 'S', 'C', 'E', 'J'};
    return system >= 0 && system < kRinexSystemCount ? kLetters[system] : '?';
}

// The two-digit number a satellite is listed under (an SBAS PRN minus 100); 0 when the satellite
// has none and cannot be listed.
inline int RinexListedNumber(const SatelliteKey& key) {
    constexpr int kSbasNumberOffset = 100;
    const int number = key.system == kRinexSbas ? key.number - kSbasNumberOffset : key.number;
    return number >= 1 && number <= 99 ? number : 0;
}
