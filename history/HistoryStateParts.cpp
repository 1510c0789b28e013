/*
 * Copies the sky and fix parts of the receiver state into history epoch fields, replacing what the
 * destinations held. Values outside plausible ranges are left missing rather than stored.
 * HistoryFixOf reads the position fields without checking them, so HistoryTakesFix must hold for
 * the fix first.
 */
#include "history/HistoryStateParts.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

std::optional<float> Dop(const std::optional<double>& value) {
    // NaN fails both comparisons and so is dropped along with negative and huge DOPs.
    if (!value || !(*value >= 0 && *value < 1e4)) return std::nullopt;
    return float(*value);
}

}  // namespace

void HistorySatellitesOf(const ReceiverSky& sky, std::vector<HistoryEpoch::Satellite>& satellites) {
    satellites.clear();
    for (const SkySatellite& in : sky.satellites) {
        HistoryEpoch::Satellite satellite;
        satellite.key = {in.system, in.prn};
        if (in.azimuthDeg && *in.azimuthDeg >= 0 && *in.azimuthDeg <= 360)
            satellite.azimuthDeg = float(*in.azimuthDeg);
        if (in.elevationDeg && *in.elevationDeg >= -90 && *in.elevationDeg <= 90)
            satellite.elevationDeg = float(*in.elevationDeg);
        satellites.push_back(satellite);
    }
}

// Systems appear in the order their first flagged satellite appears. A satellite whose flag is
// present but false still adds its system with a count of 0. For example, GPS flags true, false,
// true and one GLONASS flag false give GPS 2 and GLONASS 0.
void HistoryUsedInSky(const ReceiverSky& sky, std::vector<std::pair<GnssSystem, int>>& used) {
    used.clear();
    bool marked = false;
    for (const SkySatellite& satellite : sky.satellites) {
        if (!satellite.used) continue;
        marked = true;
        auto entry = std::find_if(used.begin(), used.end(),
                                  [&](const auto& e) { return e.first == satellite.system; });
        if (entry == used.end()) {
            used.emplace_back(satellite.system, 0);
            entry = used.end() - 1;
        }
        entry->second += *satellite.used ? 1 : 0;
    }
    if (!marked) used.clear();
}

bool HistoryTakesFix(const ReceiverFix& in) {
    return in.HasSolution() && in.latitudeDeg && in.longitudeDeg && in.heightEllipsoidM;
}

void HistoryFixOf(const ReceiverFix& in, HistoryEpoch::Fix& fix) {
    fix.latitudeDeg = *in.latitudeDeg;
    fix.longitudeDeg = *in.longitudeDeg;
    fix.heightM = *in.heightEllipsoidM;
    fix.kind = in.kind;
    fix.satellitesUsed.reset();
    // A negative count is left missing.
    if (in.satellitesUsed && *in.satellitesUsed >= 0) fix.satellitesUsed = in.satellitesUsed;
    fix.usedPerSystem.clear();
    // Each set bit of a mask is one satellite used, so its popcount is that system's count.
    if (in.gpsUsedMask) fix.usedPerSystem.emplace_back(GnssSystem::kGps, std::popcount(*in.gpsUsedMask));
    if (in.glonassUsedMask)
        fix.usedPerSystem.emplace_back(GnssSystem::kGlonass, std::popcount(*in.glonassUsedMask));
    fix.hdop = Dop(in.hdop);
    fix.vdop = Dop(in.vdop);
    fix.pdop = Dop(in.pdop);
    // No clock bias comes from the fix here, so it is always left missing.
    fix.clockBiasM.reset();
}
