#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "history/HistoryTypes.h"
#include "model/ReceiverFix.h"
#include "model/ReceiverSky.h"

// The parts of the receiver state a history epoch takes, each value checked.

// Each satellite of the sky with its azimuth and elevation (missing where the sky gives none).
std::vector<HistoryEpoch::Satellite> HistorySatellitesOf(const ReceiverSky& sky);

// Satellites used per system as the sky marks them; empty when it marks none.
std::vector<std::pair<GnssSystem, int>> HistoryUsedInSky(const ReceiverSky& sky);

// The fix's position, kind, satellites used (in all, and per system from its GPS and GLONASS
// masks) and DOPs; none without a solution or a whole position.
std::optional<HistoryEpoch::Fix> HistoryFixOf(const ReceiverFix& fix);
