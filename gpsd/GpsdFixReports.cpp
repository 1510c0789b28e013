#include "gpsd/GpsdFixReports.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gpsd/GpsdJsonObject.h"
#include "gpsd/GpsdSatelliteNumbers.h"
#include "gpsd/GpsdSkySource.h"
#include "gpsd/GpsdTimeText.h"
#include "model/FixEcef.h"

namespace {

// gpsd's "status": 1 normal, 2 DGPS, 3 RTK fixed, 4 RTK float; none when the kind is not known.
std::optional<int> StatusOf(const ReceiverFix& fix) {
    switch (fix.kind) {
        case SolutionKind::kAutonomous:
            return 1;
        case SolutionKind::kDifferential:
            return 2;
        case SolutionKind::kRtkFixed:
            return 3;
        case SolutionKind::kRtkFloat:
            return 4;
        case SolutionKind::kNone:
            break;
    }
    return std::nullopt;
}

std::optional<double> Negated(const std::optional<double>& value) {
    if (!value) return std::nullopt;
    return -*value;
}

// The root of the sum of the squares, when every part is there.
std::optional<double> Combined(std::initializer_list<std::optional<double>> parts) {
    double sum = 0;
    for (const auto& part : parts) {
        if (!part) return std::nullopt;
        sum += *part * *part;
    }
    return std::sqrt(sum);
}

// The track; standing still, the direction of no motion as gpsd gives it: 0.
std::optional<double> TrackOf(const ReceiverFix& fix) {
    if (fix.trackDeg) return fix.trackDeg;
    if (!fix.velocityNorthMs || !fix.velocityEastMs) return std::nullopt;
    return 0.0;
}

GpsdJsonObject Report(std::string_view className, const std::string& device) {
    GpsdJsonObject object(className);
    if (!device.empty()) object.Text("device", device);
    return object;
}

}  // namespace

int GpsdModeOf(const ReceiverFix& fix) {
    switch (fix.dimension) {
        case FixDimension::kNone:
            return fix.tag.empty() ? 0 : 1;
        case FixDimension::kUnknown:
            return 0;
        case FixDimension::k2D:
            return 2;
        case FixDimension::k3D:
            return 3;
    }
    return 0;
}

std::string GpsdTpvLine(const ReceiverState& state, const std::string& device) {
    const ReceiverFix& fix = state.fix;
    const int mode = GpsdModeOf(fix);
    GpsdJsonObject tpv = Report("TPV", device);
    tpv.Integer("mode", mode);
    if (mode >= 2) tpv.Integer("status", StatusOf(fix));
    // Before the receiver gives its leap seconds, the built-in table's: a client needs the time.
    if (const auto utc = GpsdFixUtcMs(fix)) tpv.Text("time", GpsdIsoTime(*utc));
    tpv.Integer("leapseconds", GpsdFixLeapSeconds(fix));
    // Ours, beside gpsd's fields (its clients pass over what they do not know): the count is the
    // program's own until the receiver's almanac gives one.
    if (fix.gpsTime && !fix.leapSeconds) tpv.Boolean("leapsecondsbuiltin", true);
    if (mode >= 2) {
        tpv.Fixed("lat", fix.latitudeDeg, 9).Fixed("lon", fix.longitudeDeg, 9);
        if (mode == 3) {
            // "alt" is the height above sea level, as gpsd 3.22 still sends it for older clients.
            tpv.Fixed("altHAE", fix.heightEllipsoidM, 3)
                .Fixed("altMSL", fix.heightSeaLevelM, 3)
                .Fixed("alt", fix.heightSeaLevelM, 3);
        }
        // The receiver gives one standard deviation on each axis; gpsd leaves the certainty open.
        tpv.Fixed("epx", fix.longitudeErrorM, 3).Fixed("epy", fix.latitudeErrorM, 3);
        if (mode == 3) tpv.Fixed("epv", fix.heightErrorM, 3);
        tpv.Fixed("track", TrackOf(fix), 4).Fixed("speed", fix.speedMs, 3);
        if (mode == 3) tpv.Fixed("climb", fix.climbMs, 3);
        tpv.Fixed("velN", fix.velocityNorthMs, 3).Fixed("velE", fix.velocityEastMs, 3);
        if (mode == 3) tpv.Fixed("velD", Negated(fix.velocityUpMs), 3);
        tpv.Fixed("geoidSep", fix.geoidSeparationM, 3);
        tpv.Fixed("eph", Combined({fix.latitudeErrorM, fix.longitudeErrorM}), 3);
        if (mode == 3) tpv.Fixed("sep", Combined({fix.latitudeErrorM, fix.longitudeErrorM, fix.heightErrorM}), 3);
        if (const auto position = FixEcefPosition(fix)) {
            tpv.Fixed("ecefx", position->x, 2).Fixed("ecefy", position->y, 2).Fixed("ecefz", position->z, 2);
        }
        if (const auto velocity = FixEcefVelocity(fix)) {
            tpv.Fixed("ecefvx", velocity->x, 2).Fixed("ecefvy", velocity->y, 2).Fixed("ecefvz", velocity->z, 2);
        }
    }
    return tpv.Line();
}

GpsdSkyParts GpsdSkyPartsOf(const ReceiverState& state, const std::string& device) {
    const ReceiverFix& fix = state.fix;
    const ReceiverSky skyOf = GpsdSkyOf(state);
    GpsdSkyParts parts{Report("SKY", device), {}, {}};
    GpsdJsonObject& sky = parts.head;
    if (const auto utc = GpsdUtcMs(skyOf.epoch, fix.leapSeconds)) sky.Text("time", GpsdIsoTime(*utc));
    sky.Fixed("xdop", fix.edop, 2).Fixed("ydop", fix.ndop, 2).Fixed("vdop", fix.vdop, 2);
    sky.Fixed("hdop", fix.hdop, 2).Fixed("pdop", fix.pdop, 2);
    for (const SkySatellite& satellite : skyOf.satellites) {
        const auto numbers = GpsdNumbersOf(satellite.system, satellite.prn);
        if (!numbers) continue;
        // gpsd always writes "used"; a satellite the solution does not name is not known to be used.
        const bool inSolution = satellite.used.value_or(false);
        parts.used.push_back(inSolution);
        parts.satellites.push_back(GpsdJsonObject()
                                       .Integer("PRN", numbers->prn)
                                       .Fixed("el", satellite.elevationDeg, 1)
                                       .Fixed("az", satellite.azimuthDeg, 1)
                                       .Fixed("ss", satellite.cn0DbHz, 1)
                                       .Boolean("used", inSolution)
                                       .Integer("gnssid", numbers->gnssid)
                                       .Integer("svid", numbers->svid)
                                       .Close());
    }
    return parts;
}

std::string GpsdSkyLine(const GpsdSkyParts& parts, size_t maxBytes) {
    const auto line = [&](int64_t listed, int64_t used, const std::vector<std::string>& satellites) {
        return GpsdJsonObject(parts.head)
            .Integer("nSat", listed)
            .Integer("uSat", used)
            .Array("satellites", satellites)
            .Line();
    };
    // Room for the counts at their widest.
    const size_t count = parts.satellites.size();
    size_t room = maxBytes - std::min(maxBytes, line(int64_t(count), int64_t(count), {}).size());
    std::vector<bool> listed(count, false);
    for (const bool usedPass : {true, false}) {
        for (size_t i = 0; i < count; ++i) {
            if (parts.used[i] != usedPass) continue;
            const size_t bytes = parts.satellites[i].size() + 1;  // with its comma
            if (bytes > room) continue;
            room -= bytes;
            listed[i] = true;
        }
    }
    std::vector<std::string> satellites;
    int64_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!listed[i]) continue;
        satellites.push_back(parts.satellites[i]);
        used += parts.used[i] ? 1 : 0;
    }
    return line(int64_t(satellites.size()), used, satellites);
}

std::string GpsdSkyLine(const ReceiverState& state, const std::string& device) {
    return GpsdSkyLine(GpsdSkyPartsOf(state, device));
}

std::string GpsdGstLine(const ReceiverState& state, const std::string& device) {
    const ReceiverFix& fix = state.fix;
    if (!fix.latitudeErrorM && !fix.longitudeErrorM && !fix.heightErrorM) return {};
    GpsdJsonObject gst = Report("GST", device);
    if (const auto utc = GpsdFixUtcMs(fix)) gst.Text("time", GpsdIsoTime(*utc));
    gst.Fixed("lat", fix.latitudeErrorM, 3).Fixed("lon", fix.longitudeErrorM, 3).Fixed("alt", fix.heightErrorM, 3);
    return gst.Line();
}
