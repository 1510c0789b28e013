#pragma once
// The timer of a widget that shows a fast stream in batches: it calls the flush when the pacer
// lets the backlog go on screen. Flushed by arrivals, a steady stream is put on screen by the first
// arrival that finds its backlog due or all but (FlushPacer::DueForArrival; at most one frame
// interval later than on time), and the timer wakes the thread only once the stream stops.

#include <QTimer>
#include <chrono>
#include <functional>

#include "platform/Clock.h"
#include "platform/SteadyClock.h"
#include "widgets/FlushPacer.h"

class PacedFlushTimer {
  public:
    enum class Flush { OnTime, ByArrivals };

    // flush puts the backlog on screen (or leaves it, and calls Flushed when it does later). The
    // clock, when given, outlives the timer.
    explicit PacedFlushTimer(std::function<void()> flush, Flush mode = Flush::OnTime,
                             const Clock* clock = nullptr);
    PacedFlushTimer(const PacedFlushTimer&) = delete;
    PacedFlushTimer& operator=(const PacedFlushTimer&) = delete;

    // Something arrived; with schedule, the flush is set for when it is due (flushed by arrivals, a
    // backlog due already is flushed now).
    void Arrived(bool schedule = true);
    // The backlog is on screen or gone: nothing is due.
    void Flushed();

  private:
    void OnTimeout();
    std::chrono::milliseconds NextLookIn() const;

    std::function<void()> flush_;
    Flush mode_;
    SteadyClock steadyClock_;
    FlushPacer pacer_;
    QTimer timer_;
};
