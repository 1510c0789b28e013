#include "tests/support/FakeClock.h"

FakeClock::FakeClock(int timeLapseFactor) : timeLapseFactor_(timeLapseFactor) {}

FakeClock::Duration FakeClock::Elapsed() const {
    std::lock_guard lock(mutex_);
    return fake_ + (std::chrono::steady_clock::now() - realStart_) * timeLapseFactor_;
}

int64_t FakeClock::NowMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count(); }

int64_t FakeClock::NowSeconds() const { return std::chrono::duration_cast<std::chrono::seconds>(Elapsed()).count(); }

SimClock::TimePoint FakeClock::Now() const { return TimePoint(Elapsed()); }

void FakeClock::Advance(Duration step) {
    std::lock_guard lock(mutex_);
    fake_ += step;
}

void FakeClock::Set(Duration sinceEpoch) {
    std::lock_guard lock(mutex_);
    fake_ = sinceEpoch - (std::chrono::steady_clock::now() - realStart_) * timeLapseFactor_;
}
