#include "model/FixFromPvt.h"

#include <cmath>

#include "message/CheckedNumber.h"
#include "message/Units.h"

namespace {

namespace Change = ReceiverStateChange;

// Heights a receiver on or above the earth can report, metres.
constexpr double kLowestHeightM = -1000;
constexpr double kHighestHeightM = 100000;
// The geoid stays within about 110 m of the ellipsoid.
constexpr double kLargestGeoidSeparationM = 200;
constexpr double kLargestErrorM = 1e6;
constexpr double kLargestDop = 1000;
constexpr double kLargestSpeedMs = 10000;
constexpr double kLargestCorrectionAgeS = 7000;
// Below this in both north and east the receiver is standing still: it has no track.
constexpr double kTrackMinVelocityMs = 0.01;
// 1980-01-06 in seconds since 1970-01-01.
constexpr int64_t kGpsEpochUnixSeconds = 315964800;

// The full form's differential mode code, as its labels name it.
SolutionKind KindOfCorrectionMode(int mode) {
    switch (mode) {
        case 0:
            return SolutionKind::kAutonomous;
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 27:
        case 28:
        case 30:
        case 31:
            return SolutionKind::kRtkFloat;
        case 20:
        case 21:
        case 22:
        case 23:
        case 29:
        case 32:
            return SolutionKind::kRtkFixed;
        default:
            return SolutionKind::kDifferential;
    }
}

// The compact form's solution kind, the high nibble of its packed mode.
SolutionKind KindOfPackedMode(int kind) {
    switch (kind) {
        case 0x0:
            return SolutionKind::kAutonomous;
        case 0x3:  // RTK float
        case 0x4:  // RTK X
        case 0x5:  // wide-lane fixed: not yet a fixed solution
            return SolutionKind::kRtkFloat;
        case 0x6:  // L1 fixed
        case 0x7:  // dual fixed
            return SolutionKind::kRtkFixed;
        default:
            return SolutionKind::kDifferential;
    }
}

FixDimension DimensionOf(const CZephPVT1B& pvt) {
    if (!pvt.IsNavValid()) return FixDimension::kNone;
    if (pvt.IsCompact()) return pvt.Is3D() ? FixDimension::k3D : FixDimension::k2D;
    switch (pvt.GetNavMode()) {
        case 1:
        case 3:
        case 4:
            return FixDimension::k2D;
        case 2:
        case 5:
        case 6:
            return FixDimension::k3D;
        default:
            return FixDimension::kUnknown;
    }
}

ReceiverStateMask ApplyTime(const CZephPVT1B& pvt, ReceiverFix& fix) {
    fix.gpsTime.reset();
    fix.utcMs.reset();
    if (pvt.GetTowMs() >= kGpsMsPerWeek) return Change::kNone;
    fix.gpsTime = GpsTime{int32_t(pvt.GetTowMs()), int32_t(pvt.GetWeek())};
    if (fix.leapSeconds) fix.utcMs = UtcMillisecondsOf(*fix.gpsTime, *fix.leapSeconds);
    return Change::kFixTime;
}

ReceiverStateMask ApplyPosition(const CZephPVT1B& pvt, ReceiverFix& fix) {
    fix.latitudeDeg = CheckedNumber(pvt.GetLatitude(), -90, 90);
    fix.longitudeDeg = CheckedNumber(pvt.GetLongitude(), -180, 180);
    fix.heightEllipsoidM = CheckedNumber(pvt.GetHeight(), kLowestHeightM, kHighestHeightM);
    fix.geoidSeparationM =
        CheckedNumber(pvt.GetGeoidSeparation(), -kLargestGeoidSeparationM, kLargestGeoidSeparationM);
    fix.heightSeaLevelM.reset();
    if (fix.heightEllipsoidM && fix.geoidSeparationM)
        fix.heightSeaLevelM = *fix.heightEllipsoidM - *fix.geoidSeparationM;
    return fix.latitudeDeg && fix.longitudeDeg ? Change::kFixPosition : Change::kNone;
}

ReceiverStateMask ApplyVelocity(const CZephPVT1B& pvt, ReceiverFix& fix) {
    fix.velocityEastMs = CheckedNumber(pvt.GetEVel(), -kLargestSpeedMs, kLargestSpeedMs);
    fix.velocityNorthMs = CheckedNumber(pvt.GetNVel(), -kLargestSpeedMs, kLargestSpeedMs);
    fix.velocityUpMs = CheckedNumber(pvt.GetUVel(), -kLargestSpeedMs, kLargestSpeedMs);
    fix.climbMs = fix.velocityUpMs;
    fix.speedMs.reset();
    fix.trackDeg.reset();
    if (!fix.velocityEastMs || !fix.velocityNorthMs)
        return fix.climbMs ? Change::kFixVelocity : Change::kNone;
    const double east = *fix.velocityEastMs;
    const double north = *fix.velocityNorthMs;
    fix.speedMs = std::hypot(east, north);
    if (std::fabs(east) >= kTrackMinVelocityMs || std::fabs(north) >= kTrackMinVelocityMs) {
        const double track = std::atan2(east, north) * kDegreesPerRadian;
        fix.trackDeg = track < 0 ? track + 360.0 : track;
    }
    return Change::kFixVelocity;
}

ReceiverStateMask ApplyErrors(const CZephPVT1B& pvt, ReceiverFix& fix) {
    fix.latitudeErrorM = CheckedNumber(pvt.GetLatDev(), 0, kLargestErrorM);
    fix.longitudeErrorM = CheckedNumber(pvt.GetLonDev(), 0, kLargestErrorM);
    fix.heightErrorM = CheckedNumber(pvt.GetHtDev(), 0, kLargestErrorM);
    return fix.latitudeErrorM || fix.longitudeErrorM || fix.heightErrorM ? Change::kFixErrors : Change::kNone;
}

ReceiverStateMask ApplyDops(const CZephPVT1B& pvt, ReceiverFix& fix) {
    fix.ndop = CheckedNumber(pvt.GetNDop(), 0, kLargestDop);
    fix.edop = CheckedNumber(pvt.GetEDop(), 0, kLargestDop);
    fix.vdop = CheckedNumber(pvt.GetVDop(), 0, kLargestDop);
    fix.hdop = CheckedNumber(pvt.GetHDop(), 0, kLargestDop);
    fix.pdop = CheckedNumber(pvt.GetPDop(), 0, kLargestDop);
    return fix.hdop || fix.vdop || fix.pdop ? Change::kFixDops : Change::kNone;
}

ReceiverStateMask ApplySatellites(const CZephPVT1B& pvt, ReceiverFix& fix) {
    int used = pvt.GetGPSNumUsedPos();
    if (pvt.IsCompact()) used += pvt.GetGLNNumUsedPos() + pvt.GetWASNumUsedPos();
    fix.satellitesUsed = used;
    fix.satellitesTracked = pvt.GetNumSatsTracked();
    fix.gpsUsedMask.reset();
    fix.glonassUsedMask.reset();
    if (!pvt.IsCompact() || pvt.HasGPSSatMasks()) fix.gpsUsedMask = pvt.GetGPSSatsUsedPos();
    if (pvt.IsCompact() && pvt.HasGLNSatMasks()) fix.glonassUsedMask = pvt.GetGLNSatsUsedPos();
    return Change::kFixSatellites;
}

}  // namespace

SolutionKind SolutionKindOf(const CZephPVT1B& pvt) {
    if (!pvt.IsNavValid()) return SolutionKind::kNone;
    return pvt.IsCompact() ? KindOfPackedMode(pvt.GetPackedNavMode() >> 4)
                           : KindOfCorrectionMode(pvt.GetDgpsCorrSource());
}

int64_t UtcMillisecondsOf(const GpsTime& time, int leapSeconds) {
    return (kGpsEpochUnixSeconds - leapSeconds) * 1000 + int64_t(time.week) * kGpsMsPerWeek +
           time.millisecondsOfWeek;
}

ReceiverStateMask ApplyPvt(const CZephPVT1B& pvt, std::string_view tag, ReceiverFix& fix) {
    const std::optional<int> leapSeconds = fix.leapSeconds;
    fix = ReceiverFix{};
    fix.tag = tag;
    fix.leapSeconds = leapSeconds;
    ReceiverStateMask changes = ApplyTime(pvt, fix) | Change::kFixSolution;
    fix.dimension = DimensionOf(pvt);
    fix.kind = SolutionKindOf(pvt);
    fix.navigationMode = pvt.GetNavMode();
    fix.correctionMode = pvt.GetDgpsCorrSource();
    changes |= ApplySatellites(pvt, fix);
    // Without a solution the receiver's numbers are no position: they stay missing.
    if (!fix.HasSolution()) return changes;
    changes |=
        ApplyPosition(pvt, fix) | ApplyVelocity(pvt, fix) | ApplyErrors(pvt, fix) | ApplyDops(pvt, fix);
    if (fix.kind != SolutionKind::kAutonomous) {
        fix.correctionAgeS = CheckedNumber(pvt.GetCorrAge(), 0, kLargestCorrectionAgeS);
        fix.baseStationId = pvt.GetBaseSiteId();
    }
    return changes;
}
