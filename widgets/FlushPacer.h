#pragma once
// When a widget that shows a fast stream puts what arrived on screen: together, at most every
// kMinSpacing, within kLatency of the first arrival, and sooner once the stream has been quiet for
// kQuiet. Laying out and painting a list or a text box costs far more than making a line, and nobody
// reads a fast stream line by line.

#include <chrono>

#include "platform/Clock.h"

class FlushPacer {
  public:
    static constexpr std::chrono::milliseconds kLatency{250};
    static constexpr std::chrono::milliseconds kMinSpacing{200};
    static constexpr std::chrono::milliseconds kQuiet{80};

    // The clock must outlive the pacer.
    explicit FlushPacer(const Clock& clock);

    // Something arrived that is not on screen yet.
    void Arrived();
    bool HasBacklog() const { return backlog_; }
    // How long until the backlog is due; zero when it is due now or there is none.
    std::chrono::milliseconds DueIn() const;
    // The backlog is on screen (or was dropped).
    void Flushed();

  private:
    const Clock& clock_;
    bool backlog_ = false;
    bool flushedOnce_ = false;
    Clock::TimePoint firstArrival_;
    Clock::TimePoint lastArrival_;
    Clock::TimePoint lastFlush_;
};
