#include "message/CQZTConversionUtils.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kEccentricitySquared = 0.006694379990141317;

// lon - lon0 wrapped into [-pi, pi), so points either side of the antimeridian are close.
double LongitudeDifference(double lon, double lon0) {
    const double difference = std::fmod(lon - lon0 + std::numbers::pi, 2.0 * std::numbers::pi);
    return (difference < 0 ? difference + 2.0 * std::numbers::pi : difference) - std::numbers::pi;
}

}  // namespace

void CQZTConversionUtils::GeodeticToECEF(double lat, double lon, double height, Vector3* out) const {
    const double sinLat = std::sin(lat);
    const double cosLat = std::cos(lat);
    const double sinLon = std::sin(lon);
    const double cosLon = std::cos(lon);

    const double w = kEccentricitySquared * sinLat * sinLat;
    // Near the equator the first-order form of the prime-vertical radius is used.
    const double n =
        std::fabs(sinLat) < 0.0001 ? kSemiMajorAxis * (1.0 + w / 2.0) : kSemiMajorAxis / std::sqrt(1.0 - w);

    out->x = (n + height) * cosLat * cosLon;
    out->y = (n + height) * cosLat * sinLon;
    out->z = (n + height) * sinLat - n * kEccentricitySquared * sinLat;
}

void CQZTConversionUtils::SubtractVectors(const Vector3* a, const Vector3* b, Vector3* out) const {
    const Vector3 difference{a->x - b->x, a->y - b->y, a->z - b->z};
    *out = difference;
}

void CQZTConversionUtils::GeodeticToLocalOffsets(double lat, double lon, double height, double lat0,
                                                 double lon0, double height0, double* dN, double* dE,
                                                 double* dU) const {
    *dN = (lat - lat0) * kSemiMajorAxis;
    *dE = LongitudeDifference(lon, lon0) * std::cos(lat0) * kSemiMajorAxis;
    *dU = height - height0;
}
