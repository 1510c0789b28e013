#pragma once
// A code-only position from one epoch's pseudoranges and the broadcast orbits, for a file that
// gives no approximate position: enough to place the satellites in the sky.

#include <optional>

#include "message/Wgs84.h"
#include "rinexread/RinexObservationReader.h"

class QualitySky;

// Least squares over the satellites with an orbit (four at least), each with its first
// pseudorange, corrected for the satellite clock, the signal's travel time and the Earth's turn
// meanwhile. None when too few satellites or the solution does not settle.
std::optional<EcefPoint> QualityCodeFix(const RinexObservationEpoch& epoch, const QualitySky& sky);
