#include "gpsd/NmeaSatellites.h"

namespace {

constexpr int kGps = 1, kGlonass = 2, kGalileo = 3, kBeidou = 4, kQzss = 5;

std::optional<NmeaSatelliteId> IdWithin(int systemId, int number, int low, int high) {
    if (number < low || number > high) return std::nullopt;
    return NmeaSatelliteId{systemId, number};
}

void AddMask(std::optional<uint32_t> mask, GnssSystem system, std::map<int, std::set<int>>* used) {
    if (!mask) return;
    for (int bit = 0; bit < 32; ++bit) {
        if ((*mask >> bit & 1u) == 0) continue;
        if (const auto id = NmeaSatelliteIdOf(system, bit + 1)) (*used)[id->systemId].insert(id->number);
    }
}

}  // namespace

std::optional<NmeaSatelliteId> NmeaSatelliteIdOf(GnssSystem system, int prn) {
    switch (system) {
        case GnssSystem::kGps:
            return IdWithin(kGps, prn, 1, 32);
        case GnssSystem::kSbas:
            return IdWithin(kGps, prn - 87, 33, 64);
        case GnssSystem::kGlonass:
            return IdWithin(kGlonass, prn + 64, 65, 96);
        case GnssSystem::kGalileo:
            return IdWithin(kGalileo, prn, 1, 36);
        case GnssSystem::kBeidou:
            return IdWithin(kBeidou, prn, 1, 63);
        case GnssSystem::kQzss:
            // Receivers give QZSS its PRN, 193 up.
            return IdWithin(kQzss, prn > 192 ? prn - 192 : prn, 1, 10);
        case GnssSystem::kUnknown:
            break;
    }
    return std::nullopt;
}

std::string NmeaTalkerOf(int systemId) {
    switch (systemId) {
        case kGlonass:
            return "GL";
        case kGalileo:
            return "GA";
        case kBeidou:
            return "GB";
        case kQzss:
            return "GQ";
        default:
            return "GP";
    }
}

std::map<int, std::set<int>> NmeaUsedSatellites(const ReceiverState& state) {
    std::map<int, std::set<int>> used;
    for (const SkySatellite& satellite : state.sky.satellites) {
        if (satellite.used != true) continue;
        if (const auto id = NmeaSatelliteIdOf(satellite.system, satellite.prn)) used[id->systemId].insert(id->number);
    }
    AddMask(state.fix.gpsUsedMask, GnssSystem::kGps, &used);
    AddMask(state.fix.glonassUsedMask, GnssSystem::kGlonass, &used);
    return used;
}

std::string NmeaFixTalker(const std::map<int, std::set<int>>& used) {
    if (used.size() > 1) return "GN";
    return used.empty() ? "GP" : NmeaTalkerOf(used.begin()->first);
}
