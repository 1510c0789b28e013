#pragma once
// A satellite as gpsd numbers it: gnssid and svid as u-blox names them (0 GPS, 1 SBAS, 2 Galileo,
// 3 BeiDou, 5 QZSS, 6 GLONASS) and gpsd's one "PRN" across systems (GPS 1-63, GLONASS 65-96,
// SBAS 120-158, QZSS 193-202, Galileo 301-336, BeiDou 401-463).

#include <optional>

#include "message/GnssSystem.h"

struct GpsdSatelliteNumbers {
    int gnssid = 0;
    int svid = 0;
    int prn = 0;
};

// None for a system gpsd has no number for.
std::optional<GpsdSatelliteNumbers> GpsdNumbersOf(GnssSystem system, int prn);
