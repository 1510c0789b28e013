#include "widgets/FlushPacer.h"

#include <algorithm>

FlushPacer::FlushPacer(const Clock& clock) : clock_(clock) {}

void FlushPacer::Arrived() {
    const Clock::TimePoint now = clock_.Now();
    if (!backlog_) firstArrival_ = now;
    if (arrivedOnce_) lastGap_ = now - lastArrival_;
    arrivedOnce_ = true;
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

bool FlushPacer::SteadyStreamArriving() const {
    return clock_.Now() - lastArrival_ < kQuiet * 3 / 4 && lastGap_ && *lastGap_ < kQuiet;
}

std::chrono::milliseconds FlushPacer::NextLookIn() const {
    const std::chrono::milliseconds due = DueIn();
    // A stream still arriving at its pace will not fall quiet before the latency runs out: no point
    // in looking at each arrival's quiet.
    return due.count() > 0 && SteadyStreamArriving() ? LatestDueIn() : due;
}

std::chrono::milliseconds FlushPacer::NextLookInAfterArrivals() const {
    const std::chrono::milliseconds due = DueIn();
    return due.count() > 0 && SteadyStreamArriving() ? LatestDueIn() + kArrivalWait : due;
}

std::chrono::milliseconds FlushPacer::LatestDueIn() const {
    Clock::TimePoint due = firstArrival_ + kLatency;
    if (flushedOnce_) due = std::max(due, lastFlush_ + kMinSpacing);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - clock_.Now());
    return std::max(left, std::chrono::milliseconds(0));
}

void FlushPacer::Flushed() {
    backlog_ = false;
    flushedOnce_ = true;
    lastFlush_ = clock_.Now();
}
