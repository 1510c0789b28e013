#include "base/BasePosition.h"

#include <cmath>

#include "base/StationMessages.h"

namespace {

constexpr double kLowestHeightM = -1000.0;
constexpr double kHighestHeightM = 20000.0;

bool Within(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// point moved by up metres along the ellipsoid's normal at point.
EcefPoint Raised(const EcefPoint& point, double up) {
    const GeodeticPosition where = Wgs84::ToGeodetic(point);
    const EcefPoint step = Wgs84::EnuToEcef(0.0, 0.0, up, where.latitudeDeg, where.longitudeDeg);
    return {point.x + step.x, point.y + step.y, point.z + step.z};
}

}  // namespace

std::optional<BasePosition> BasePosition::FromGeodetic(const GeodeticPosition& mark, double antennaHeightM) {
    if (!Within(mark.latitudeDeg, -90.0, 90.0) || !Within(mark.longitudeDeg, -180.0, 180.0) ||
        !Within(mark.heightM, kLowestHeightM, kHighestHeightM) ||
        !Within(antennaHeightM, 0.0, StationMessages::kMaxAntennaHeightM))
        return std::nullopt;
    return BasePosition{Wgs84::ToEcef(mark), antennaHeightM};
}

std::optional<BasePosition> BasePosition::FromEcef(const EcefPoint& mark, double antennaHeightM) {
    if (!std::isfinite(mark.x) || !std::isfinite(mark.y) || !std::isfinite(mark.z)) return std::nullopt;
    return FromGeodetic(Wgs84::ToGeodetic(mark), antennaHeightM).has_value()
               ? std::optional<BasePosition>(BasePosition{mark, antennaHeightM})
               : std::nullopt;
}

std::optional<BasePosition> BasePosition::FromAntennaReferencePoint(const EcefPoint& point,
                                                                    double antennaHeightM) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) ||
        !Within(antennaHeightM, 0.0, StationMessages::kMaxAntennaHeightM))
        return std::nullopt;
    return FromEcef(Raised(point, -antennaHeightM), antennaHeightM);
}

EcefPoint BasePosition::AntennaReferencePoint() const { return Raised(mark, antennaHeightM); }
