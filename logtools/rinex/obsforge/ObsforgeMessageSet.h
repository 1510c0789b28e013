#pragma once
// The decoders an Obsforge conversion reads its logs with: its own measurement, ephemeris and
// almanac classes (six satellite systems, the packed forms, the further ephemeris and almanac
// types) and "[PVT2B]" as a second position message.

#include "logtools/rinex/RinexMessageSet.h"

RinexMessageSet ObsforgeMessageSet();
