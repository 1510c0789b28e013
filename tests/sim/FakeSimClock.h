#pragma once
// A SimClock that stands still until the test advances it.

#include <mutex>

#include "tests/sim/SimClock.h"

class FakeSimClock : public SimClock {
  public:
    // Starts at an arbitrary fixed point, never at the clock's epoch.
    FakeSimClock();

    TimePoint Now() const override;
    void Advance(std::chrono::steady_clock::duration step);

  private:
    mutable std::mutex mutex_;
    TimePoint now_;
};
