#pragma once
// A satellite as the web API names it: RINEX's letter and two digits, "G05", "R12", "S23" (an
// SBAS PRN less 100, as RINEX numbers it).

#include <string>

#include "message/GnssSystem.h"

std::string WebSatelliteName(GnssSystem system, int prn);
