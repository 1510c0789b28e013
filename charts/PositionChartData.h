#pragma once

#include <optional>
#include <string>
#include <vector>

#include "charts/ChartSpan.h"
#include "charts/PositionStatistics.h"
#include "history/ReceiverHistory.h"

// What the position chart shows over a range: the fixes east and north about a centre with their
// spread (CEP50, CEP95, 2DRMS), and east, north and up over time, each fix with its kind.
class PositionChartData {
  public:
    static constexpr int kMaxPoints = 4000;

    void SetCentre(SpreadCentre centre) { centre_ = centre; }
    SpreadCentre Centre() const { return centre_; }

    void Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range);
    const std::vector<HistoryFixSample>& Samples() const { return samples_; }
    const PositionSpread& Spread() const { return spread_; }
    // The reference east, north and up are measured from; none before the first fix.
    const std::optional<HistoryReference>& Reference() const { return reference_; }
    ChartTimeWindow::Range Range() const { return range_; }
    // "mean position" or "base position" / "first fix", as the legend names the centre.
    std::string CentreName() const;

    // Half the side of the square the scatter shows about the centre: every fix and the largest
    // circle fit, with a margin; at least 0.05 m.
    double ScatterHalfSideM() const;

    // "time,east_m,north_m,up_m,kind", a row per fix, then the spread as comment-free rows:
    // "centre_east_m", "cep50_m", ... with their values.
    std::string Csv() const;
    // The fix nearest a point of the scatter (east, north in metres) within maxDistanceM.
    std::string ScatterHoverText(double eastM, double northM, double maxDistanceM) const;
    // The fix nearest a time, within maxGap seconds.
    std::string TimeHoverText(HistoryTime t, double maxGap) const;

  private:
    std::string FixText(const HistoryFixSample& sample) const;

    SpreadCentre centre_ = SpreadCentre::kMean;
    ChartTimeWindow::Range range_;
    std::vector<HistoryFixSample> samples_;
    PositionSpread spread_;
    std::optional<HistoryReference> reference_;
};
