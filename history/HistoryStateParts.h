#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "history/HistoryTypes.h"
#include "model/ReceiverFix.h"
#include "model/ReceiverSky.h"

// The parts of the receiver state a history epoch takes, each value checked.

// Each satellite of the sky with its azimuth and elevation (missing where the sky gives none), in
// place of what satellites held.
void HistorySatellitesOf(const ReceiverSky& sky, std::vector<HistoryEpoch::Satellite>& satellites);

// Satellites used per system as the sky marks them, in place of what used held; empty when it marks
// none.
void HistoryUsedInSky(const ReceiverSky& sky, std::vector<std::pair<GnssSystem, int>>& used);

// Whether the fix has a solution and a whole position, which the history takes.
bool HistoryTakesFix(const ReceiverFix& fix);
// Such a fix's position, kind, satellites used (in all, and per system from its GPS and GLONASS masks)
// and DOPs, in place of what out held.
void HistoryFixOf(const ReceiverFix& fix, HistoryEpoch::Fix& out);
