#include "tests/sim/FakeSimClock.h"

FakeSimClock::FakeSimClock() : now_(std::chrono::hours(1000)) {}

SimClock::TimePoint FakeSimClock::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void FakeSimClock::Advance(std::chrono::steady_clock::duration step) {
    std::lock_guard lock(mutex_);
    now_ += step;
}
