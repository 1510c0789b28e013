/*
 * Builds a sky map of mean C/N0 or mean multipath per direction from a ReceiverHistory. Refresh
 * clears the grid and then, for each satellite, either adds each track sample's C/N0 at its
 * direction, or turns each of its signals' code-minus-phase series into zero-mean values per
 * continuous arc and places their magnitudes at the track direction nearest in time. The scale,
 * CSV and hover text read the grid from the last Refresh.
 */
#include "charts/SkyMapData.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartCsv.h"
#include "charts/ChartHover.h"
#include "charts/ChartSeries.h"
#include "message/TextHelpers.h"

namespace {

// The usual spacing of an arc's values: their median step.
double MedianStep(const std::vector<HistoryBucket>& buckets) {
    std::vector<double> steps;
    for (size_t i = 1; i < buckets.size(); ++i) steps.push_back(BucketTime(buckets[i]) - BucketTime(buckets[i - 1]));
    // Steps are measured between bucket midpoints; with fewer than two buckets there are no steps
    // and the step defaults to 1 s.
    if (steps.empty()) return 1.0;
    // nth_element only places the middle element, which is enough for a median; with an even count
    // this takes the upper of the two middle steps.
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    return steps[steps.size() / 2];
}

void AddArc(const std::vector<MultipathValue>& arc, std::vector<MultipathValue>& out) {
    // Arcs shorter than kMinArcPoints are dropped; the rest have their own mean removed, so values
    // from different arcs share a zero level.
    if (arc.size() < kMinArcPoints) return;
    double sum = 0;
    for (const MultipathValue& value : arc) sum += value.metres;
    const double mean = sum / double(arc.size());
    for (const MultipathValue& value : arc) out.push_back({value.time, value.metres - mean});
}

}  // namespace

std::vector<MultipathValue> MultipathOverArcs(const std::vector<HistoryBucket>& codeMinusPhase,
                                              const std::vector<HistorySignalEvent>& events) {
    std::vector<MultipathValue> out;
    std::vector<MultipathValue> arc;
    // A jump of more than four usual steps ends an arc: a 30 s median step gives a 120 s limit.
    const double maxGap = 4 * MedianStep(codeMinusPhase);
    std::vector<HistoryTime> breaks;
    for (const HistorySignalEvent& event : events) breaks.push_back(event.time);
    // The events are sorted so that upper_bound can find the first event after the previous value.
    std::sort(breaks.begin(), breaks.end());
    HistoryTime previous = 0;
    for (const HistoryBucket& bucket : codeMinusPhase) {
        const HistoryTime time = BucketTime(bucket);
        // A non-finite mean is skipped without ending the arc or moving previous.
        if (!std::isfinite(bucket.mean)) continue;
        if (!arc.empty()) {
            const bool gap = time - previous > maxGap;
            // An event after the value before and no later than this one starts a new arc here.
            const auto event = std::upper_bound(breaks.begin(), breaks.end(), previous);
            const bool broken = event != breaks.end() && *event <= time;
            if (gap || broken) {
                AddArc(arc, out);
                arc.clear();
            }
        }
        arc.push_back({time, bucket.mean});
        previous = time;
    }
    // The arc still open at the end is added as well.
    AddArc(arc, out);
    return out;
}

void SkyMapData::Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range) {
    grid_.Clear();
    const std::vector<HistorySignalKey> signals =
        quantity_ == Quantity::kMultipath ? history.Signals(range.from, range.to) : std::vector<HistorySignalKey>{};
    for (const HistorySatelliteKey& satellite : history.Satellites(range.from, range.to)) {
        const std::vector<HistorySkySample> track =
            history.SatelliteTrack(satellite, range.from, range.to, kPointsPerSatellite);
        if (track.empty()) continue;
        if (quantity_ == Quantity::kCn0) {
            for (const HistorySkySample& sample : track)
                if (sample.cn0DbHz) grid_.Add(sample.azimuthDeg, sample.elevationDeg, *sample.cn0DbHz);
            continue;
        }
        std::vector<double> times;
        for (const HistorySkySample& sample : track) times.push_back(sample.time);
        // A value is placed at the track sample nearest in time if it lies within two track steps
        // plus 60 s: 120 points over 3600 s give 2 × 30 + 60 = 120 s.
        const double maxDistance = 2 * (range.to - range.from) / kPointsPerSatellite + 60;
        for (const HistorySignalKey& signal : signals) {
            if (signal.system != satellite.system || signal.prn != satellite.prn) continue;
            const std::vector<HistoryBucket> cmc = history.SignalSeries(
                signal, SignalQuantity::kCodeMinusPhaseM, range.from, range.to, kPointsPerSatellite);
            const std::vector<HistorySignalEvent> events =
                history.SignalEvents(signal, range.from, range.to, kPointsPerSatellite);
            for (const MultipathValue& value : MultipathOverArcs(cmc, events)) {
                const std::optional<size_t> nearest = NearestTime(times, value.time);
                if (!nearest || std::fabs(times[*nearest] - value.time) > maxDistance) continue;
                // The magnitude is added, so a cell's mean is the mean size of the multipath
                // whatever its sign.
                grid_.Add(track[*nearest].azimuthDeg, track[*nearest].elevationDeg, std::fabs(value.metres));
            }
        }
    }
}

double SkyMapData::ScaleLow() const { return quantity_ == Quantity::kCn0 ? 25.0 : 0.0; }

double SkyMapData::ScaleHigh() const {
    if (quantity_ == Quantity::kCn0) return 50.0;
    // Multipath scales from 0 to the largest cell mean, with a floor of 0.5, so an empty or quiet
    // grid still gives a range of 0 to 0.5.
    double highest = 0.5;
    for (const SkyCellGrid::Cell& cell : grid_.Cells()) highest = std::max(highest, cell.mean);
    return highest;
}

std::string SkyMapData::Csv() const {
    const bool cn0 = quantity_ == Quantity::kCn0;
    ChartCsv csv({"azimuth_from_deg", "azimuth_to_deg", "elevation_from_deg", "elevation_to_deg",
                  cn0 ? "mean_cn0_dbhz" : "mean_multipath_m", "count"});
    for (const SkyCellGrid::Cell& cell : grid_.Cells()) {
        const double azimuth = cell.azimuthIndex * SkyCellGrid::kCellDeg;
        const double elevation = cell.elevationIndex * SkyCellGrid::kCellDeg;
        // Each row gives the cell's edges in degrees; means keep one decimal for C/N0 and three
        // for multipath.
        csv.Row({CsvNumber(azimuth, 0), CsvNumber(azimuth + SkyCellGrid::kCellDeg, 0), CsvNumber(elevation, 0),
                 CsvNumber(elevation + SkyCellGrid::kCellDeg, 0), CsvNumber(cell.mean, cn0 ? 1 : 3),
                 std::to_string(cell.count)});
    }
    return csv.Text();
}

std::string SkyMapData::HoverText(double azimuthDeg, double elevationDeg) const {
    const std::optional<SkyCellGrid::Cell> cell = grid_.CellAt(azimuthDeg, elevationDeg);
    if (!cell) return {};
    const double azimuth = cell->azimuthIndex * SkyCellGrid::kCellDeg;
    const double elevation = cell->elevationIndex * SkyCellGrid::kCellDeg;
    // The %.* precision takes one decimal for C/N0 and two for multipath.
    return FormatString("azimuth %.0f-%.0f°, elevation %.0f-%.0f°\n%s %.*f %s (%d values)", azimuth,
                        azimuth + SkyCellGrid::kCellDeg, elevation, elevation + SkyCellGrid::kCellDeg,
                        quantity_ == Quantity::kCn0 ? "mean C/N0" : "mean multipath",
                        quantity_ == Quantity::kCn0 ? 1 : 2, cell->mean, Unit(), cell->count);
}
