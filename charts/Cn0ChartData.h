#pragma once

#include <optional>
#include <string>
#include <vector>

#include "charts/ChartSeries.h"
#include "charts/ChartSpan.h"
#include "history/ReceiverHistory.h"

// Which signals the C/N0 chart shows: a system, one satellite of it and one signal code, each
// "all" when not set.
struct SignalFilter {
    std::optional<GnssSystem> system;
    int prn = 0;       // 0: every satellite
    std::string code;  // "": every signal ("1C", "2W")
    bool Matches(const HistorySignalKey& key) const;
};

// What the C/N0 chart shows over a range: a line per chosen signal (min, mean and max per
// bucket) with its slips and losses of lock.
class Cn0ChartData {
  public:
    struct Line {
        HistorySignalKey key;
        ChartSeries series;
        std::vector<HistorySignalEvent> events;
    };

    // Signals beyond this many are left out (the first ones by system, satellite and code).
    static constexpr size_t kMaxLines = 128;
    static constexpr int kMaxEvents = 2000;

    void SetFilter(const SignalFilter& filter) { filter_ = filter; }
    const SignalFilter& Filter() const { return filter_; }

    // Queries the history for the range in at most `buckets` buckets per line.
    void Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range, int buckets);

    const std::vector<Line>& Lines() const { return lines_; }
    std::vector<ChartSeries> Series() const;
    // Every signal in the range, whatever the filter, to choose from.
    const std::vector<HistorySignalKey>& Available() const { return available_; }
    ChartTimeWindow::Range Range() const { return range_; }
    // Signals the filter matched but the cap left out.
    size_t LeftOut() const { return leftOut_; }

    // Buckets as "time,series,min,mean,max", then the events as "time,series,event,,".
    std::string Csv() const;
    std::string HoverText(HistoryTime t) const;

  private:
    SignalFilter filter_;
    ChartTimeWindow::Range range_;
    std::vector<Line> lines_;
    std::vector<HistorySignalKey> available_;
    size_t leftOut_ = 0;
};
