#include "base/BasePosition.h"

#include <cmath>

#include "base/StationMessages.h"

namespace {

constexpr double kLowestHeightM = -1000.0;
constexpr double kHighestHeightM = 20000.0;

bool Within(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

}  // namespace

std::optional<BasePosition> BasePosition::FromGeodetic(const GeodeticPosition& position,
                                                       double antennaHeightM) {
    if (!Within(position.latitudeDeg, -90.0, 90.0) || !Within(position.longitudeDeg, -180.0, 180.0) ||
        !Within(position.heightM, kLowestHeightM, kHighestHeightM) ||
        !Within(antennaHeightM, 0.0, StationMessages::kMaxAntennaHeightM))
        return std::nullopt;
    return BasePosition{Wgs84::ToEcef(position), antennaHeightM};
}

std::optional<BasePosition> BasePosition::FromEcef(const EcefPoint& point, double antennaHeightM) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
    return FromGeodetic(Wgs84::ToGeodetic(point), antennaHeightM).has_value()
               ? std::optional<BasePosition>(BasePosition{point, antennaHeightM})
               : std::nullopt;
}
