#pragma once

#include <string>
#include <vector>

#include "charts/ChartSpan.h"
#include "history/ReceiverHistory.h"

// What the sky plot with trails shows over a range: each satellite's track, each point with its
// strongest C/N0.
class SkyTrailData {
  public:
    struct Trail {
        HistorySatelliteKey key;
        std::string name;
        std::vector<HistorySkySample> samples;
    };
    // Points per satellite however long the span.
    static constexpr int kPointsPerTrail = 360;

    void Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range);
    const std::vector<Trail>& Trails() const { return trails_; }

    // "time,satellite,azimuth_deg,elevation_deg,cn0_dbhz", a row per point.
    std::string Csv() const;
    // The point nearest a place of the plot (radius 1, see SkyProjection), within maxDistance: its
    // satellite, time, direction and C/N0. Empty when none is that near.
    std::string HoverText(double x, double y, double maxDistance) const;

  private:
    std::vector<Trail> trails_;
};
