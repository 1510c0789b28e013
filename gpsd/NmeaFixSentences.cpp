#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "gpsd/GpsdTimeText.h"
#include "gpsd/NmeaFromState.h"
#include "gpsd/NmeaSatellites.h"
#include "nmea/NmeaGga.h"
#include "nmea/NmeaText.h"

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
constexpr double kKnotsPerMs = 3600.0 / 1852.0;

std::optional<double> InRange(std::optional<double> value, double low, double high) {
    if (!value || !std::isfinite(*value) || *value < low || *value > high) return std::nullopt;
    return value;
}

std::optional<double> SecondsOfDay(const ReceiverFix& fix) {
    const auto utcMs = GpsdFixUtcMs(fix);
    if (!utcMs || *utcMs < 0) return std::nullopt;
    return static_cast<double>(*utcMs % kMsPerDay) / 1000;
}

// "ddmmyy" of the fix's UTC.
std::string Date(const ReceiverFix& fix) {
    const auto utcMs = GpsdFixUtcMs(fix);
    if (!utcMs || *utcMs < 0) return {};
    const std::chrono::sys_days day{std::chrono::days{*utcMs / kMsPerDay}};
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%02u%02u%02d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()) % 100);
    return text;
}

bool HasPosition(const ReceiverFix& fix) {
    return InRange(fix.latitudeDeg, -90, 90) && InRange(fix.longitudeDeg, -180, 180);
}

// "ddmm.mmmmm,N,dddmm.mmmmm,E", or its four fields empty.
std::string Position(const ReceiverFix& fix) {
    if (!HasPosition(fix)) return ",,,";
    return NmeaDegreesMinutes(*fix.latitudeDeg, 2, 5) + (*fix.latitudeDeg < 0 ? ",S," : ",N,") +
           NmeaDegreesMinutes(*fix.longitudeDeg, 3, 5) + (*fix.longitudeDeg < 0 ? ",W" : ",E");
}

int GgaQuality(const ReceiverFix& fix) {
    if (!fix.HasSolution()) return 0;
    switch (fix.kind) {
        case SolutionKind::kDifferential:
            return 2;
        case SolutionKind::kRtkFixed:
            return 4;
        case SolutionKind::kRtkFloat:
            return 5;
        case SolutionKind::kAutonomous:
        case SolutionKind::kNone:
            break;
    }
    return 1;
}

// NMEA 2.3's mode indicator: N none, A autonomous, D differential, R RTK fixed, F RTK float.
char ModeIndicator(const ReceiverFix& fix) {
    if (!fix.HasSolution()) return 'N';
    switch (fix.kind) {
        case SolutionKind::kDifferential:
            return 'D';
        case SolutionKind::kRtkFixed:
            return 'R';
        case SolutionKind::kRtkFloat:
            return 'F';
        case SolutionKind::kAutonomous:
        case SolutionKind::kNone:
            break;
    }
    return 'A';
}

// GSA's 1 no fix, 2 and 3 dimensions; empty for a solution of a mode not known.
std::string GsaMode(const ReceiverFix& fix) {
    switch (fix.dimension) {
        case FixDimension::kNone:
            return "1";
        case FixDimension::k2D:
            return "2";
        case FixDimension::k3D:
            return "3";
        case FixDimension::kUnknown:
            break;
    }
    return {};
}

std::string Dop(std::optional<double> dop) { return NmeaDecimal(InRange(dop, 0, 99.9), 1); }

}  // namespace

std::string NmeaGgaFromState(const ReceiverState& state) {
    const ReceiverFix& fix = state.fix;
    NmeaGgaFields fields;
    fields.talker = NmeaFixTalker(NmeaUsedSatellites(state));
    fields.utcSecondsOfDay = SecondsOfDay(fix);
    if (HasPosition(fix)) {
        fields.latitudeDeg = fix.latitudeDeg;
        fields.longitudeDeg = fix.longitudeDeg;
    }
    fields.quality = GgaQuality(fix);
    if (fix.satellitesUsed && *fix.satellitesUsed >= 0 && *fix.satellitesUsed <= 99)
        fields.satellites = fix.satellitesUsed;
    fields.hdop = InRange(fix.hdop, 0, 99.9);
    std::optional<double> altitude = fix.heightSeaLevelM;
    if (!altitude && fix.heightEllipsoidM && fix.geoidSeparationM)
        altitude = *fix.heightEllipsoidM - *fix.geoidSeparationM;
    std::optional<double> separation = fix.geoidSeparationM;
    if (!separation && fix.heightEllipsoidM && fix.heightSeaLevelM)
        separation = *fix.heightEllipsoidM - *fix.heightSeaLevelM;
    // These ranges keep the longest sentence within 82 characters.
    fields.altitudeM = InRange(altitude, -1000, 20000);
    fields.geoidSeparationM = InRange(separation, -200, 200);
    return NmeaGgaSentence(fields);
}

std::string NmeaRmcFromState(const ReceiverState& state) {
    const ReceiverFix& fix = state.fix;
    const auto seconds = SecondsOfDay(fix);
    const bool valid = fix.HasSolution() && HasPosition(fix);
    const auto knots = InRange(fix.speedMs, 0, 5000);
    auto course = InRange(fix.trackDeg, 0, 360);
    // One that rounds to 360.00 is north.
    if (course && *course >= 359.995) course = 0.0;
    std::string body = "$" + NmeaFixTalker(NmeaUsedSatellites(state)) + "RMC," +
                       (seconds ? NmeaTimeOfDay(*seconds) : std::string()) + (valid ? ",A," : ",V,") +
                       Position(fix) + "," + NmeaDecimal(knots ? std::optional(*knots * kKnotsPerMs) : std::nullopt, 3) +
                       "," + NmeaDecimal(course, 2) + "," + Date(fix) + ",,," +
                       ModeIndicator(fix);
    return NmeaSealed(body);
}

std::string NmeaGsaFromState(const ReceiverState& state) {
    const ReceiverFix& fix = state.fix;
    const auto used = NmeaUsedSatellites(state);
    const std::string dops = "," + Dop(fix.pdop) + "," + Dop(fix.hdop) + "," + Dop(fix.vdop) + ",";
    const std::string head = ",A," + GsaMode(fix);
    if (used.empty()) return NmeaSealed("$GNGSA" + head + ",,,,,,,,,,,," + dops);
    std::string sentences;
    for (const auto& [systemId, numbers] : used) {
        const std::string talker = used.size() > 1 ? "GN" : NmeaTalkerOf(systemId);
        std::string body;
        int slot = 0;
        for (auto it = numbers.begin(); it != numbers.end();) {
            if (slot == 0) body = "$" + talker + "GSA" + head;
            char number[8];
            std::snprintf(number, sizeof number, ",%02d", *it);
            body += number;
            ++it;
            if (++slot == 12 || it == numbers.end()) {
                body += std::string(static_cast<size_t>(12 - slot), ',') + dops + std::to_string(systemId);
                sentences += NmeaSealed(body);
                slot = 0;
            }
        }
    }
    return sentences;
}
