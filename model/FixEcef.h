#pragma once
// A fix in Earth-centred coordinates: the receiver's own, or else turned from latitude, longitude and
// ellipsoidal height (and east, north and up velocity).

#include <optional>

#include "message/Wgs84.h"
#include "model/ReceiverFix.h"

std::optional<EcefPoint> FixEcefPosition(const ReceiverFix& fix);
// Turned only where the position could be: with latitude, longitude and height.
std::optional<EcefPoint> FixEcefVelocity(const ReceiverFix& fix);
