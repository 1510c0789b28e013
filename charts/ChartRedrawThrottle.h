#pragma once

#include <cstdint>

#include "platform/Clock.h"

// Paces a chart's redraws: at most one per interval (500 ms, twice a second) however often its
// data changes, and none while nothing changed. The clock is injected.
class ChartRedrawThrottle {
  public:
    static constexpr int64_t kIntervalMs = 500;

    explicit ChartRedrawThrottle(const Clock& clock) : clock_(clock) {}

    // New data, a new span or size: a redraw is wanted.
    void MarkChanged() { changed_ = true; }
    // True when a redraw is wanted and the last one was at least an interval ago.
    bool Due() const;
    // Milliseconds until a wanted redraw is due (0: now); -1 when none is wanted.
    int64_t MsUntilDue() const;
    // The chart was redrawn now.
    void Drawn();

  private:
    const Clock& clock_;
    bool changed_ = false;
    bool drawnOnce_ = false;
    int64_t lastDrawMs_ = 0;
};
