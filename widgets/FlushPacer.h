#pragma once
// When a widget that shows a fast stream puts what arrived on screen: together, at most every
// kMinSpacing, within kLatency of the first arrival, and sooner once the stream has been quiet for
// kQuiet. Laying out and painting a list or a text box costs far more than making a line, and nobody
// reads a fast stream line by line.

#include <chrono>
#include <optional>

#include "platform/Clock.h"

class FlushPacer {
  public:
    static constexpr std::chrono::milliseconds kLatency{250};
    static constexpr std::chrono::milliseconds kMinSpacing{200};
    static constexpr std::chrono::milliseconds kQuiet{80};
    // One frame interval: how much later a timer looks while a steady stream's own arrivals flush
    // the backlog once it is due (NextLookInAfterArrivals).
    static constexpr std::chrono::milliseconds kArrivalWait{50};
    // An arrival this little before the backlog is due flushes it too: a stream's arrivals come
    // with some jitter, and the next one may be a whole frame interval later.
    static constexpr std::chrono::milliseconds kArrivalEarly{10};

    // The clock must outlive the pacer.
    explicit FlushPacer(const Clock& clock);

    // Something arrived that is not on screen yet.
    void Arrived();
    bool HasBacklog() const { return backlog_; }
    // How long until the backlog is due; zero when it is due now or there is none.
    std::chrono::milliseconds DueIn() const;
    // How long a timer waits before it looks again: until the backlog is due, except while a steady
    // stream keeps arriving (arrivals closer than kQuiet, the last one recent): then until the latest
    // the backlog can be due whatever arrives. Such a stream so costs about one look per flush, not
    // one per arrival; a burst is still shown once quiet.
    std::chrono::milliseconds NextLookIn() const;
    // Whether the arrival just noted flushes the backlog, when arrivals flush it: due, or all but.
    bool DueForArrival() const { return backlog_ && DueIn() <= kArrivalEarly; }
    // For a backlog flushed by the first arrival that finds it due: as NextLookIn, but kArrivalWait
    // later while a steady stream keeps arriving, so the timer wakes only once the stream stops.
    std::chrono::milliseconds NextLookInAfterArrivals() const;
    // The backlog is on screen (or was dropped).
    void Flushed();

  private:
    const Clock& clock_;
    // The latest the backlog can be due: by the latency and the spacing alone.
    std::chrono::milliseconds LatestDueIn() const;
    // Arrivals closer than kQuiet, the last one recent.
    bool SteadyStreamArriving() const;

    bool backlog_ = false;
    bool flushedOnce_ = false;
    bool arrivedOnce_ = false;
    // Between the two latest arrivals.
    std::optional<Clock::TimePoint::duration> lastGap_;
    Clock::TimePoint firstArrival_;
    Clock::TimePoint lastArrival_;
    Clock::TimePoint lastFlush_;
};
