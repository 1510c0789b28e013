/*
 * Gathers the DOP chart's series from a ReceiverHistory for one range, then renders CSV and hover
 * text from that stored state. Refresh replaces the DOP and satellite-count series and drops any
 * that have no buckets.
 */
#include "charts/DopChartData.h"

#include <algorithm>
#include <set>

#include "charts/ChartCsv.h"

void DopChartData::Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range, int buckets) {
    range_ = range;
    dops_.clear();
    satellites_.clear();
    const struct {
        FixQuantity quantity;
        const char* name;
        ChartRgb colour;
    } kDops[] = {{FixQuantity::kHdop, "HDOP", 0x1f77b4}, {FixQuantity::kVdop, "VDOP", 0x2ca02c},
                 {FixQuantity::kPdop, "PDOP", 0xd62728}};
    for (const auto& dop : kDops) {
        ChartSeries series{dop.name, dop.colour, history.FixSeries(dop.quantity, range.from, range.to, buckets)};
        if (!series.buckets.empty()) dops_.push_back(std::move(series));
    }
    ChartSeries all{"All used", 0x202020, history.FixSeries(FixQuantity::kSatellitesUsed, range.from, range.to, buckets)};
    if (!all.buckets.empty()) satellites_.push_back(std::move(all));
    // A std::set holds each system once, in ascending GnssSystem value, so the per-system lines
    // keep a steady order after "All used".
    std::set<GnssSystem> systems;
    for (const HistorySatelliteKey& key : history.Satellites(range.from, range.to)) systems.insert(key.system);
    for (const GnssSystem system : systems) {
        ChartSeries series{std::string(SystemName(system)) + " used", SystemColour(system),
                           history.SatellitesUsedSeries(system, range.from, range.to, buckets)};
        if (!series.buckets.empty()) satellites_.push_back(std::move(series));
    }
}

std::string DopChartData::Csv() const {
    ChartCsv csv(kSeriesCsvHeader);
    AddSeriesRows(csv, dops_, 2);
    // DOPs keep two decimals and satellite counts one.
    AddSeriesRows(csv, satellites_, 1);
    return csv.Text();
}

std::string DopChartData::HoverText(HistoryTime t) const {
    const double maxGap = std::max(1.0, (range_.to - range_.from) / 100);
    const std::string dops = SeriesHoverText(dops_, t, maxGap, 2, "");
    const std::string used = SeriesHoverText(satellites_, t, maxGap, 0, "");
    if (dops.empty()) return used;
    if (used.empty()) return dops;
    // Both texts start with the same time line, so the second is cut at its first newline:
    // "t\nHDOP 1.2" and "t\nAll used 9" give "t\nHDOP 1.2\nAll used 9".
    return dops + used.substr(used.find('\n'));
}
