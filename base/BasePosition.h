#pragma once
// Where the base stands: the mark (typed as latitude, longitude and ellipsoidal height, or as
// Earth-centred coordinates) and the antenna's height above it. 1006 carries the antenna
// reference point (the mark raised by the antenna height along the ellipsoid's normal) and the
// height apart, so a rover can take either.

#include <optional>

#include "message/Wgs84.h"

struct BasePosition {
    EcefPoint mark;
    double antennaHeightM = 0.0;

    // Empty for a value that is no number or out of range: latitude beyond ±90°, longitude beyond
    // ±180°, a height beyond -1,000 ... 20,000 m, an antenna height beyond 0 ... 6.5535 m (the
    // field of 1006), a point farther than that from the ellipsoid.
    static std::optional<BasePosition> FromGeodetic(const GeodeticPosition& mark, double antennaHeightM);
    static std::optional<BasePosition> FromEcef(const EcefPoint& mark, double antennaHeightM);
    // From the antenna reference point a receiver's own solutions give (its antenna): the mark
    // lies the antenna height below it along the normal.
    static std::optional<BasePosition> FromAntennaReferencePoint(const EcefPoint& point,
                                                                 double antennaHeightM);

    EcefPoint AntennaReferencePoint() const;
    GeodeticPosition Geodetic() const { return Wgs84::ToGeodetic(mark); }

    bool operator==(const BasePosition&) const = default;
};
