#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "message/GpsTime.h"

// How many dimensions the solution has: kNone without a solution, kUnknown for a solution of a
// mode the receiver's codes do not place.
enum class FixDimension { kNone, kUnknown, k2D, k3D };

// The kind of solution as the receiver reports it.
enum class SolutionKind { kNone, kAutonomous, kDifferential, kRtkFloat, kRtkFixed };

// The receiver's navigation solution. A value the receiver did not give, or gave out of range,
// is missing, never 0.
struct ReceiverFix {
    std::string tag;  // the name of the frame that gave it, "[PVT1B]"
    std::optional<GpsTime> gpsTime;
    std::optional<int64_t> utcMs;  // since 1970-01-01 UTC; with the receiver's leap seconds only
    std::optional<int> leapSeconds;

    FixDimension dimension = FixDimension::kNone;
    SolutionKind kind = SolutionKind::kNone;
    std::optional<int> navigationMode;  // the receiver's own codes
    std::optional<int> correctionMode;

    std::optional<double> latitudeDeg;
    std::optional<double> longitudeDeg;
    std::optional<double> heightEllipsoidM;
    std::optional<double> heightSeaLevelM;
    std::optional<double> geoidSeparationM;
    // Earth-centred, earth-fixed; none from a receiver that gives none.
    std::optional<double> ecefXM, ecefYM, ecefZM;
    std::optional<double> ecefVxMs, ecefVyMs, ecefVzMs;

    std::optional<double> velocityEastMs;
    std::optional<double> velocityNorthMs;
    std::optional<double> velocityUpMs;
    std::optional<double> speedMs;   // over ground
    std::optional<double> trackDeg;  // 0 to 360 from true north; none when standing still
    std::optional<double> climbMs;

    // One standard deviation, m.
    std::optional<double> latitudeErrorM;
    std::optional<double> longitudeErrorM;
    std::optional<double> heightErrorM;

    std::optional<double> hdop, vdop, pdop, ndop, edop;

    std::optional<int> satellitesUsed;
    std::optional<int> satellitesTracked;
    // Bit n: satellite n + 1 of the system used in the position.
    std::optional<uint32_t> gpsUsedMask;
    std::optional<uint32_t> glonassUsedMask;
    std::optional<double> correctionAgeS;
    std::optional<int> baseStationId;

    bool HasSolution() const { return dimension != FixDimension::kNone; }
};
