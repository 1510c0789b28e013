#pragma once
// QZSS satellites in RTCM 3 go by their number (PRN 193 is 1); the receiver may give either.

constexpr int kQzssFirstPrn = 193;

constexpr int QzssSatelliteNumber(int prn) { return prn >= kQzssFirstPrn ? prn - (kQzssFirstPrn - 1) : prn; }
