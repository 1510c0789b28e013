#pragma once
// The simulated receiver's time source: the steady clock in use (SteadySimClock), a clock that
// tests move by hand (FakeClock in the test support). Read from any thread.

#include <chrono>

class SimClock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~SimClock() = default;
    virtual TimePoint Now() const = 0;
};
