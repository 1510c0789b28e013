#pragma once

// The satellite systems the receiver's frames name.
enum class GnssSystem { kGps, kSbas, kGlonass, kGalileo, kBeidou, kQzss, kUnknown };

// The system of a constellation number as the measurement and channel frames carry it (0 GPS,
// 1 Galileo, 2 SBAS, 3 GLONASS, 4 BeiDou, 5 QZSS); kUnknown for any other.
inline GnssSystem GnssSystemOfConstellation(int constellation) {
    static constexpr GnssSystem kSystems[] = {GnssSystem::kGps,     GnssSystem::kGalileo, GnssSystem::kSbas,
                                              GnssSystem::kGlonass, GnssSystem::kBeidou,  GnssSystem::kQzss};
    constexpr int kCount = int(sizeof kSystems / sizeof kSystems[0]);
    return constellation >= 0 && constellation < kCount ? kSystems[constellation] : GnssSystem::kUnknown;
}

// The constellation number of a system; -1 for kUnknown.
inline int ConstellationOfGnssSystem(GnssSystem system) {
    switch (system) {
        case GnssSystem::kGps: return 0;
        case GnssSystem::kGalileo: return 1;
        case GnssSystem::kSbas: return 2;
        case GnssSystem::kGlonass: return 3;
        case GnssSystem::kBeidou: return 4;
        case GnssSystem::kQzss: return 5;
        case GnssSystem::kUnknown: break;
    }
    return -1;
}
