#pragma once
// Where the base's antenna stands: its reference point (typed as latitude, longitude and
// ellipsoidal height, or as Earth-centred coordinates) and the antenna's height above the mark.

#include <optional>

#include "message/Wgs84.h"

struct BasePosition {
    EcefPoint antennaReferencePoint;
    double antennaHeightM = 0.0;

    // Empty for a value that is no number or out of range: latitude beyond ±90°, longitude beyond
    // ±180°, a height beyond -1,000 ... 20,000 m, an antenna height beyond 0 ... 6.5535 m (the
    // field of 1006), a point farther than that from the ellipsoid.
    static std::optional<BasePosition> FromGeodetic(const GeodeticPosition& position, double antennaHeightM);
    static std::optional<BasePosition> FromEcef(const EcefPoint& point, double antennaHeightM);

    GeodeticPosition Geodetic() const { return Wgs84::ToGeodetic(antennaReferencePoint); }

    bool operator==(const BasePosition&) const = default;
};
