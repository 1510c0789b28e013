#include "widgets/FlushPacer.h"

#include <algorithm>

FlushPacer::FlushPacer(const Clock& clock) : clock_(clock) {}

void FlushPacer::Arrived() {
    const Clock::TimePoint now = clock_.Now();
    if (!backlog_) firstArrival_ = now;
    lastArrival_ = now;
    backlog_ = true;
}

std::chrono::milliseconds FlushPacer::DueIn() const {
    if (!backlog_) return std::chrono::milliseconds(0);
    Clock::TimePoint due = std::min(firstArrival_ + kLatency, lastArrival_ + kQuiet);
    if (flushedOnce_) due = std::max(due, lastFlush_ + kMinSpacing);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - clock_.Now());
    return std::max(left, std::chrono::milliseconds(0));
}

void FlushPacer::Flushed() {
    backlog_ = false;
    flushedOnce_ = true;
    lastFlush_ = clock_.Now();
}
