#pragma once
// The tests' one clock: every clock interface of the program and of the simulated receiver over one
// fake time, so a test that hands the same clock to several parts moves them all at once. It stands
// still until the test advances or sets it; made with a time-lapse factor it also runs by itself,
// that many times faster than the steady clock, for end-to-end runs over a real link whose waits of
// many seconds should pass in a fraction of that. Read from any thread.

#include <chrono>
#include <cstdint>
#include <mutex>

#include "config/HandshakeClock.h"
#include "config/MillisecondClock.h"
#include "loaders/LoaderClock.h"
#include "tests/sim/SimClock.h"

class FakeClock : public MillisecondClock, public HandshakeClock, public LoaderClock, public SimClock {
  public:
    using Duration = std::chrono::steady_clock::duration;

    // Where every fake clock starts: an arbitrary fixed point, never the clock's epoch.
    static constexpr Duration kStart = std::chrono::hours(1000);

    // Stands still at kStart.
    FakeClock() = default;
    // Runs timeLapseFactor times faster than the steady clock, starting at kStart.
    explicit FakeClock(int timeLapseFactor);

    int64_t NowMs() const override;       // MillisecondClock, LoaderClock
    int64_t NowSeconds() const override;  // HandshakeClock
    TimePoint Now() const override;       // SimClock

    void Advance(Duration step);
    // Time since the clock's epoch.
    void Set(Duration sinceEpoch);

  private:
    Duration Elapsed() const;

    mutable std::mutex mutex_;
    Duration fake_ = kStart;
    int timeLapseFactor_ = 0;
    std::chrono::steady_clock::time_point realStart_ = std::chrono::steady_clock::now();
};
