#pragma once
// The satellite systems of the multi-system measurement reading and how the satellite byte of a packed
// measurement block selects one of them.

#include <cstdint>

// System numbers of the multi-system measurement records (MeasBlock::constType), as
// GnssSystemOfConstellation and the RINEX engine number them.
enum MultiSystemSatSystem : uint8_t {
    kMultiSystemGps = 0,
    kMultiSystemGalileo = 1,
    kMultiSystemSbas = 2,
    kMultiSystemGlonass = 3,
    kMultiSystemBeiDou = 4,
    kMultiSystemQzss = 5,
};

// System and number a satellite byte stands for; converted is false for the bytes of satellites
// that are not converted (their signal blocks are passed over).
struct MultiSystemSatellite {
    bool converted = false;
    uint8_t system = 0;
    uint8_t number = 0;  // PRN, GLONASS slot 1-24, Galileo 1-36, SBAS PRN, BeiDou 1-30, QZSS 1-5
};

// 1-37 GPS, 38-61 GLONASS (slot = byte - 37), 62-97 Galileo (byte - 61), 120-138 and 183-187
// SBAS (the byte), 139-168 BeiDou (byte - 138), 193-197 QZSS (byte - 192).
MultiSystemSatellite MapMultiSystemSatellite(uint8_t byte);
