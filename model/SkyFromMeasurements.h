#pragma once

#include "model/ReceiverSky.h"
#include "model/ReceiverState.h"

// The satellites the measurements name, for a receiver that sends no channel status: the
// strongest signal's C/N0 of each, marked used as the fix's masks say, with azimuth and elevation
// from the satellite's ephemeris and the fix's position where both are known (GPS, QZSS and
// GLONASS). The sky's epoch is the measurements'.
ReceiverSky SkyFromMeasurements(const ReceiverState& state);
