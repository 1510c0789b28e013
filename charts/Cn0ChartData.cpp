/*
 * Builds the C/N0 chart's lines from a ReceiverHistory for one time range and renders them as CSV
 * and hover text. Refresh must run first: it records the range, every signal present, and for each
 * filter match up to kMaxLines a series of C/N0 buckets with its slip and loss-of-lock events.
 * Series, Csv and HoverText only read that stored state.
 */
#include "charts/Cn0ChartData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/ChartAxis.h"
#include "charts/ChartCsv.h"

bool SignalFilter::Matches(const HistorySignalKey& key) const {
    if (system && key.system != *system) return false;
    if (prn != 0 && key.prn != prn) return false;
    // Compares at most key.code's size in characters against the filter's code.
    if (!code.empty() && std::strncmp(key.code.data(), code.c_str(), key.code.size()) != 0) return false;
    return true;
}

void Cn0ChartData::Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range, int buckets) {
    range_ = range;
    lines_.clear();
    leftOut_ = 0;
    available_ = history.Signals(range.from, range.to);
    for (const HistorySignalKey& key : available_) {
        if (!filter_.Matches(key)) continue;
        // Signals keep the order history.Signals gives, so the first matches get a line and later
        // matches are only counted.
        if (lines_.size() >= kMaxLines) {
            ++leftOut_;
            continue;
        }
        Line line;
        line.key = key;
        line.series.name = SignalLabel(key);
        // The colour follows the line's position, so a filter change can recolour a signal.
        line.series.colour = LineColour(lines_.size());
        line.series.buckets = history.SignalSeries(key, SignalQuantity::kCn0DbHz, range.from, range.to, buckets);
        line.events = history.SignalEvents(key, range.from, range.to, kMaxEvents);
        lines_.push_back(std::move(line));
    }
}

std::vector<ChartSeries> Cn0ChartData::Series() const {
    std::vector<ChartSeries> series;
    series.reserve(lines_.size());
    for (const Line& line : lines_) series.push_back(line.series);
    return series;
}

std::string Cn0ChartData::Csv() const {
    ChartCsv csv(kSeriesCsvHeader);
    AddSeriesRows(csv, Series(), 1);
    // Events after the values, named in the min column's place.
    for (const Line& line : lines_)
        for (const HistorySignalEvent& event : line.events)
            csv.Row({GpsTimeIsoText(event.time), line.series.name,
                     event.kind == HistorySignalEvent::Kind::kSlip ? "slip" : "loss of lock", "", ""});
    return csv.Text();
}

std::string Cn0ChartData::HoverText(HistoryTime t) const {
    // Values count within a hundredth of the range and events within a two-hundredth, each at
    // least 1 s: a 3600 s range gives 36 s and 18 s.
    const double width = range_.to - range_.from;
    std::string text = SeriesHoverText(Series(), t, std::max(1.0, width / 100), 1, "dB-Hz");
    for (const Line& line : lines_)
        for (const HistorySignalEvent& event : line.events)
            if (std::fabs(event.time - t) <= std::max(1.0, width / 200))
                text += "\n" + line.series.name +
                        (event.kind == HistorySignalEvent::Kind::kSlip ? " slip at " : " lost lock at ") +
                        GpsTimeOfDayText(event.time);
    return text;
}
