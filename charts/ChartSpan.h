#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/HistoryTypes.h"

// The spans a chart shows, latest first on the user's list.
enum class ChartSpan { k5Min, k15Min, k1Hour, k6Hours, k24Hours };

struct ChartSpanChoice {
    ChartSpan span;
    double seconds;
    const char* label;
};

const std::vector<ChartSpanChoice>& ChartSpanChoices();
double ChartSpanSeconds(ChartSpan span);

// The time range a chart shows: the span ending at the history's last epoch while it follows, or
// at the moment it was paused. Paused, new epochs move nothing.
class ChartTimeWindow {
  public:
    struct Range {
        HistoryTime from = 0;
        HistoryTime to = 0;
    };

    void SetSpan(ChartSpan span) { span_ = span; }
    ChartSpan Span() const { return span_; }

    // Holds the range at the last epoch given (nothing to hold before the first epoch).
    void Pause(std::optional<HistoryTime> last);
    void Follow() { pausedAt_.reset(); }
    bool IsPaused() const { return pausedAt_.has_value(); }

    // The range to show for the history's last epoch; none while there is nothing to show.
    std::optional<Range> Shown(std::optional<HistoryTime> last) const;
    // Whether a chart drawn up to drawnTo, pixels wide, would look different with the history now
    // ending at last: following, once the data has moved by a pixel's worth of the span. Paused
    // or before any data, new epochs change nothing.
    bool MovedByAPixel(std::optional<HistoryTime> drawnTo, std::optional<HistoryTime> last, int pixels) const;

  private:
    ChartSpan span_ = ChartSpan::k1Hour;
    std::optional<HistoryTime> pausedAt_;
};
