#pragma once
// Epochs for the chart tests, built by hand so each test knows what the charts must show.

#include <vector>

#include "history/HistoryTypes.h"

// 2005-04-02 00:00:00 GPS time.
inline constexpr HistoryTime kChartTestStart = 1316 * 604800.0 + 518400.0;

struct ChartTestSatellite {
    GnssSystem system;
    int prn;
    double azimuthDeg, elevationDeg;  // at the start
    double azimuthRateDegPerS = 0, elevationRateDegPerS = 0;
};

// An epoch at t with each satellite at its place and a "1C" signal whose C/N0 is 30 + elevation / 3
// dB-Hz and whose code minus phase is 5 m plus multipath of ±multipathM, alternating by second;
// a fix near 45° N 7° E with hdop 0.9, vdop 1.4, pdop 1.7, each satellite used.
HistoryEpoch ChartTestEpoch(HistoryTime t, const std::vector<ChartTestSatellite>& satellites, double multipathM = 0);
double ChartTestCn0(double elevationDeg);
