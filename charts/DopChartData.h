#pragma once

#include <string>
#include <vector>

#include "charts/ChartSeries.h"
#include "charts/ChartSpan.h"
#include "history/ReceiverHistory.h"

// What the DOP chart shows over a range: HDOP, VDOP and PDOP, and the satellites the fix used, in
// all and per system.
class DopChartData {
  public:
    void Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range, int buckets);
    const std::vector<ChartSeries>& Dops() const { return dops_; }
    const std::vector<ChartSeries>& Satellites() const { return satellites_; }
    ChartTimeWindow::Range Range() const { return range_; }

    // Every series as "time,series,min,mean,max".
    std::string Csv() const;
    std::string HoverText(HistoryTime t) const;

  private:
    ChartTimeWindow::Range range_;
    std::vector<ChartSeries> dops_;
    std::vector<ChartSeries> satellites_;
};
