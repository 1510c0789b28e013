#pragma once

#include <string>
#include <vector>

#include "charts/ChartSpan.h"
#include "charts/SkyCellGrid.h"
#include "history/ReceiverHistory.h"

// Multipath of a signal over its arcs: code minus phase with each arc's mean removed (the
// ambiguity and the slow ionosphere go with it), an arc ending at a slip, a loss of lock or a gap
// longer than four times its usual spacing. Arcs of fewer than kMinArcPoints values are dropped.
struct MultipathValue {
    HistoryTime time;
    double metres;
};
inline constexpr size_t kMinArcPoints = 5;
std::vector<MultipathValue> MultipathOverArcs(const std::vector<HistoryBucket>& codeMinusPhase,
                                              const std::vector<HistorySignalEvent>& events);

// What the sky map shows over a range: per 5° x 5° cell of the sky, the mean C/N0 of the
// satellites seen there, or the mean size of their signals' multipath.
class SkyMapData {
  public:
    enum class Quantity { kCn0, kMultipath };
    static constexpr int kPointsPerSatellite = 2000;

    void SetQuantity(Quantity quantity) { quantity_ = quantity; }
    Quantity GetQuantity() const { return quantity_; }

    void Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range);
    const SkyCellGrid& Grid() const { return grid_; }
    // The ends of the colour scale: 25-50 dB-Hz, or 0 to the largest cell's multipath (at least 0.5 m).
    double ScaleLow() const;
    double ScaleHigh() const;
    const char* Unit() const { return quantity_ == Quantity::kCn0 ? "dB-Hz" : "m"; }

    // A row per cell holding a value: its azimuth and elevation bounds, mean and count.
    std::string Csv() const;
    // The cell at a direction: its bounds, mean and count; empty for an empty cell.
    std::string HoverText(double azimuthDeg, double elevationDeg) const;

  private:
    Quantity quantity_ = Quantity::kCn0;
    SkyCellGrid grid_;
};
