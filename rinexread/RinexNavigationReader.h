#pragma once

#include <string>
#include <vector>

#include "message/CZephEPHEM1B.h"
#include "message/GpsSubframes.h"

// Broadcast ephemerides read from RINEX 2.10/2.11 (GPS "N", GLONASS "G") and 3.0x navigation files
// (mixed or single system), plain or gzipped. GPS, QZSS, Galileo and BeiDou records come as the
// Kepler set (week as the file gives it, aligned to toe); GLONASS as its state record.
struct RinexNavigationData {
    struct Kepler {
        char system = 'G';
        int prn = 0;
        GpsEphemerisRecord record;
    };
    struct Glonass {
        int slot = 0;
        double referenceGpsSeconds = 0;  // tb as GPS seconds since 1980-01-06
        GlnEphemerisRecord record;
    };
    std::vector<Kepler> kepler;
    std::vector<Glonass> glonass;
};

// Appends what the file holds; false with the reason (and its line) in error.
bool ReadRinexNavigation(const std::string& path, RinexNavigationData& data, std::string& error);
