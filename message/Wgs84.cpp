#include "message/Wgs84.h"

#include <cmath>

#include "message/Units.h"

namespace {

constexpr double kSemiMajorAxisM = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kEccentricitySquared = kFlattening * (2.0 - kFlattening);

}  // namespace

GeodeticPosition Wgs84::ToGeodetic(const EcefPoint& point) {
    const double p = std::hypot(point.x, point.y);
    GeodeticPosition out;
    out.longitudeDeg = std::atan2(point.y, point.x) * kDegreesPerRadian;
    // Fixed-point iteration on the latitude; it settles far below a millimetre in a few rounds
    // for points near the surface.
    double latitude = std::atan2(point.z, p * (1.0 - kEccentricitySquared));
    double height = 0;
    for (int round = 0; round < 10; ++round) {
        const double s = std::sin(latitude);
        const double n = kSemiMajorAxisM / std::sqrt(1.0 - kEccentricitySquared * s * s);
        // Near the poles p / cos is ill-conditioned; the z form of the height is used there.
        height = std::fabs(latitude) < std::numbers::pi / 4 ? p / std::cos(latitude) - n
                                                            : point.z / s - n * (1.0 - kEccentricitySquared);
        latitude = std::atan2(point.z, p * (1.0 - kEccentricitySquared * n / (n + height)));
    }
    out.latitudeDeg = latitude * kDegreesPerRadian;
    out.heightM = height;
    return out;
}

EcefPoint Wgs84::ToEcef(const GeodeticPosition& position) {
    const double latitude = position.latitudeDeg / kDegreesPerRadian;
    const double longitude = position.longitudeDeg / kDegreesPerRadian;
    const double s = std::sin(latitude);
    const double n = kSemiMajorAxisM / std::sqrt(1.0 - kEccentricitySquared * s * s);
    return EcefPoint{(n + position.heightM) * std::cos(latitude) * std::cos(longitude),
                     (n + position.heightM) * std::cos(latitude) * std::sin(longitude),
                     (n * (1.0 - kEccentricitySquared) + position.heightM) * s};
}

double Wgs84::DistanceM(const EcefPoint& a, const EcefPoint& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

EcefPoint Wgs84::EnuToEcef(double east, double north, double up, double latitudeDeg, double longitudeDeg) {
    const double sinLat = std::sin(latitudeDeg / kDegreesPerRadian);
    const double cosLat = std::cos(latitudeDeg / kDegreesPerRadian);
    const double sinLon = std::sin(longitudeDeg / kDegreesPerRadian);
    const double cosLon = std::cos(longitudeDeg / kDegreesPerRadian);
    return EcefPoint{-sinLon * east - sinLat * cosLon * north + cosLat * cosLon * up,
                     cosLon * east - sinLat * sinLon * north + cosLat * sinLon * up, cosLat * north + sinLat * up};
}

EcefPoint Wgs84::EcefToEnu(const EcefPoint& vector, double latitudeDeg, double longitudeDeg) {
    const double sinLat = std::sin(latitudeDeg / kDegreesPerRadian);
    const double cosLat = std::cos(latitudeDeg / kDegreesPerRadian);
    const double sinLon = std::sin(longitudeDeg / kDegreesPerRadian);
    const double cosLon = std::cos(longitudeDeg / kDegreesPerRadian);
    return EcefPoint{-sinLon * vector.x + cosLon * vector.y,
                     -sinLat * cosLon * vector.x - sinLat * sinLon * vector.y + cosLat * vector.z,
                     cosLat * cosLon * vector.x + cosLat * sinLon * vector.y + sinLat * vector.z};
}
