#include "model/FixEcef.h"

std::optional<EcefPoint> FixEcefPosition(const ReceiverFix& fix) {
    if (fix.ecefXM && fix.ecefYM && fix.ecefZM) return EcefPoint{*fix.ecefXM, *fix.ecefYM, *fix.ecefZM};
    if (fix.latitudeDeg && fix.longitudeDeg && fix.heightEllipsoidM)
        return Wgs84::ToEcef({*fix.latitudeDeg, *fix.longitudeDeg, *fix.heightEllipsoidM});
    return std::nullopt;
}

std::optional<EcefPoint> FixEcefVelocity(const ReceiverFix& fix) {
    if (fix.ecefVxMs && fix.ecefVyMs && fix.ecefVzMs) return EcefPoint{*fix.ecefVxMs, *fix.ecefVyMs, *fix.ecefVzMs};
    if (!fix.latitudeDeg || !fix.longitudeDeg || !fix.heightEllipsoidM) return std::nullopt;
    if (!fix.velocityEastMs || !fix.velocityNorthMs || !fix.velocityUpMs) return std::nullopt;
    return Wgs84::EnuToEcef(*fix.velocityEastMs, *fix.velocityNorthMs, *fix.velocityUpMs, *fix.latitudeDeg,
                            *fix.longitudeDeg);
}
