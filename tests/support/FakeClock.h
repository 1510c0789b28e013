#pragma once
// The tests' one clock, so a test that hands the same clock to several parts moves them all at
// once. It stands still until the test advances or sets it; made with a time-lapse factor it also
// runs by itself, that many times faster than the steady clock, for end-to-end runs over a real
// link whose waits of many seconds should pass in a fraction of that. Read from any thread.

#include <chrono>
#include <mutex>

#include "platform/Clock.h"

class FakeClock : public Clock {
  public:
    using Duration = std::chrono::steady_clock::duration;

    // Where every fake clock starts: an arbitrary fixed point, never the clock's epoch.
    static constexpr Duration kStart = std::chrono::hours(1000);

    // Stands still at kStart.
    FakeClock() = default;
    // Runs timeLapseFactor times faster than the steady clock, starting at kStart.
    explicit FakeClock(int timeLapseFactor);

    TimePoint Now() const override;

    void Advance(Duration step);
    // Time since the clock's epoch.
    void Set(Duration sinceEpoch);

  private:
    mutable std::mutex mutex_;
    Duration fake_ = kStart;
    int timeLapseFactor_ = 0;
    std::chrono::steady_clock::time_point realStart_ = std::chrono::steady_clock::now();
};
