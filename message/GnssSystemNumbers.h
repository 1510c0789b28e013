#pragma once
// The two numberings of the satellite systems: the order RINEX lists them in, and the constellation
// numbers of measurement records and ephemeris type bytes.

#include <cstdint>

// Satellite systems in the order RINEX lists them (a RINEX satellite key's system). Tessaview's
// logs give the first three; Obsforge's the six.
enum RinexSystem : uint8_t {
    kRinexGps = 0,
    kRinexGlonass = 1,
    kRinexSbas = 2,
    kRinexBeidou = 3,
    kRinexGalileo = 4,
    kRinexQzss = 5,
};
inline constexpr int kRinexSystemCount = 6;

// Constellation numbers of measurement records and ephemeris type bytes.
enum RinexConstellation : uint8_t {
    kRinexConstGps = 0,
    kRinexConstGalileo = 1,
    kRinexConstSbas = 2,
    kRinexConstGlonass = 3,
    kRinexConstBeidou = 4,
    kRinexConstQzss = 5,
};

// The RinexSystem of a constellation number; -1 for a number of none.
inline int RinexSystemOfConstellation(int constellation) {
    static constexpr int kSystems[] = {kRinexGps,     kRinexGalileo, kRinexSbas,
                                       kRinexGlonass, kRinexBeidou,  kRinexQzss};
    return constellation >= 0 && constellation < kRinexSystemCount ? kSystems[constellation] : -1;
}
