#pragma once
// The timer of a widget that shows a fast stream in batches: it calls the flush when the pacer
// lets the backlog go on screen.

#include <QTimer>
#include <functional>

#include "platform/SteadyClock.h"
#include "widgets/FlushPacer.h"

class PacedFlushTimer {
  public:
    // flush puts the backlog on screen (or leaves it, and calls Flushed when it does later).
    explicit PacedFlushTimer(std::function<void()> flush);
    PacedFlushTimer(const PacedFlushTimer&) = delete;
    PacedFlushTimer& operator=(const PacedFlushTimer&) = delete;

    // Something arrived; with schedule, the flush is set for when it is due.
    void Arrived(bool schedule = true);
    // The backlog is on screen or gone: nothing is due.
    void Flushed();

  private:
    void OnTimeout();

    std::function<void()> flush_;
    SteadyClock clock_;
    FlushPacer pacer_{clock_};
    QTimer timer_;
};
