/*
 * Maps each chart span to its length in seconds, and turns a ChartTimeWindow's follow or pause
 * state into the range to draw and a test for whether a redraw is due.
 */
#include "charts/ChartSpan.h"

#include <algorithm>

const std::vector<ChartSpanChoice>& ChartSpanChoices() {
    static const std::vector<ChartSpanChoice> choices = {
        {ChartSpan::k5Min, 5 * 60.0, "5 min"},      {ChartSpan::k15Min, 15 * 60.0, "15 min"},
        {ChartSpan::k1Hour, 3600.0, "1 h"},         {ChartSpan::k6Hours, 6 * 3600.0, "6 h"},
        {ChartSpan::k24Hours, 24 * 3600.0, "24 h"},
    };
    return choices;
}

double ChartSpanSeconds(ChartSpan span) {
    for (const ChartSpanChoice& choice : ChartSpanChoices())
        if (choice.span == span) return choice.seconds;
    // A span missing from the list gets one hour.
    return 3600.0;
}

void ChartTimeWindow::Pause(std::optional<HistoryTime> last) {
    if (last) pausedAt_ = *last;
}

std::optional<ChartTimeWindow::Range> ChartTimeWindow::Shown(std::optional<HistoryTime> last) const {
    const std::optional<HistoryTime> end = pausedAt_ ? pausedAt_ : last;
    if (!end) return std::nullopt;
    return Range{*end - ChartSpanSeconds(span_), *end};
}

bool ChartTimeWindow::MovedByAPixel(std::optional<HistoryTime> drawnTo, std::optional<HistoryTime> last,
                                    int pixels) const {
    if (IsPaused() || !last) return false;
    if (!drawnTo) return true;
    // One pixel's worth of the span: 1 h over 600 pixels is 6 s, so a redraw is due once last is 6
    // s past drawnTo; a width of zero or less counts as one pixel.
    return *last - *drawnTo >= ChartSpanSeconds(span_) / std::max(1, pixels);
}
