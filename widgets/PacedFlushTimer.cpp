/*
 * Pairs a FlushPacer with a single-shot QTimer. Arrived tells the pacer of new data and arms the
 * timer, Flushed stops the timer and resets the pacer, and each timeout re-arms it until nothing
 * is left to wait for.
 */
#include "widgets/PacedFlushTimer.h"

#include <utility>

PacedFlushTimer::PacedFlushTimer(std::function<void()> flush, Flush mode, const Clock* clock)
    : flush_(std::move(flush)), mode_(mode), pacer_(clock != nullptr ? *clock : steadyClock_) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { OnTimeout(); });
}

void PacedFlushTimer::Arrived(bool schedule) {
    pacer_.Arrived();
    if (!schedule) return;
    if (mode_ == Flush::ByArrivals && pacer_.DueForArrival()) {
        flush_();
        return;
    }
    // A running timer is left alone, so a steady stream cannot keep pushing the deadline later.
    if (!timer_.isActive()) timer_.start(NextLookIn());
}

void PacedFlushTimer::Flushed() {
    timer_.stop();
    pacer_.Flushed();
}

std::chrono::milliseconds PacedFlushTimer::NextLookIn() const {
    return mode_ == Flush::ByArrivals ? pacer_.NextLookInAfterArrivals() : pacer_.NextLookIn();
}

void PacedFlushTimer::OnTimeout() {
    const auto left = NextLookIn();
    // A positive wait means the backlog is not due yet.
    if (left.count() > 0) {
        timer_.start(left);
        return;
    }
    flush_();
}
