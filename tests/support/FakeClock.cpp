#include "tests/support/FakeClock.h"

FakeClock::FakeClock(int timeLapseFactor) : timeLapseFactor_(timeLapseFactor) {}

Clock::TimePoint FakeClock::Now() const {
    std::lock_guard lock(mutex_);
    return TimePoint(fake_ + (std::chrono::steady_clock::now() - realStart_) * timeLapseFactor_);
}

void FakeClock::Advance(Duration step) {
    std::lock_guard lock(mutex_);
    fake_ += step;
}

void FakeClock::Set(Duration sinceEpoch) {
    std::lock_guard lock(mutex_);
    fake_ = sinceEpoch - (std::chrono::steady_clock::now() - realStart_) * timeLapseFactor_;
}
