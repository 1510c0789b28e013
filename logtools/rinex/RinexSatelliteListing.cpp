#include "logtools/rinex/RinexSatelliteListing.h"

char RinexSystemLetter(int system) {
    constexpr char kLetters[] = {'G', 'R', 'S', 'C', 'E', 'J'};
    return system >= 0 && system < kRinexSystemCount ? kLetters[system] : '?';
}

int RinexListedNumber(const SatelliteKey& key) {
    constexpr int kSbasNumberOffset = 100;
    const int number = key.system == kRinexSbas ? key.number - kSbasNumberOffset : key.number;
    return number >= 1 && number <= 99 ? number : 0;
}
