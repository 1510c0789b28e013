#include "views/CoverageMapImageName.h"

std::string CoverageMapImageName(int satelliteId) {
    static const char* const kMaps[] = {"IDR_HELIORAYMAP358", "IDR_HELIORAYMAP402", "IDR_HELIORAYMAP484",
                                        "IDR_HELIORAYMAP525", "IDR_HELIORAYMAP609", "IDR_HELIORAYMAP643"};
    constexpr int kFirstId = 320;
    constexpr int kBand = 60;
    if (satelliteId < kFirstId || satelliteId >= kFirstId + kBand * 6) return "IDR_HELIORAYMAPNONE";
    return kMaps[(satelliteId - kFirstId) / kBand];
}
