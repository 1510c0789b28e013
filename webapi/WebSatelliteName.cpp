/*
 * Names a satellite by its system letter and at least two digits, clamped to 0–999. An SBAS PRN
 * from 100 up loses 100, so 123 becomes S23.
 */
#include "webapi/WebSatelliteName.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "charts/ChartColours.h"

std::string WebSatelliteName(GnssSystem system, int prn) {
    const int number = system == GnssSystem::kSbas && prn >= 100 ? prn - 100 : prn;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d", SystemLetter(system), std::clamp(number, 0, 999));
    return text;
}
