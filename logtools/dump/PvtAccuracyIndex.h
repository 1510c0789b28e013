#pragma once
// The GAI column of the PVT1B dump: an accuracy index from 0 (no fix) over 1 (worse than 2 m)
// to 10 (0.15 m or better), from the horizontal standard deviation of a 3-D fix.

#include <cstdint>

int PvtAccuracyIndex(bool navValid, bool is3D, float latDev, float lonDev, uint8_t navMode);
