/*
 * Maps a satellite id to its coverage-map resource name in bands of 60 from 320 to 679, and gives
 * IDR_HELIORAYMAPNONE outside that range.
 */
#include "views/CoverageMapImageName.h"

std::string CoverageMapImageName(int satelliteId) {
    static const char* const kMaps[] = {"IDR_HELIORAYMAP358", "IDR_HELIORAYMAP402", "IDR_HELIORAYMAP484",
                                        "IDR_HELIORAYMAP525", "IDR_HELIORAYMAP609", "IDR_HELIORAYMAP643"};
    if (satelliteId < 320 || satelliteId > 679) return "IDR_HELIORAYMAPNONE";
    // For example, 402 gives (402 - 320) / 60 = 1, which is IDR_HELIORAYMAP402, and 679 gives
    // index 5.
    return kMaps[(satelliteId - 320) / 60];
}
