#pragma once
// Steady time as state machines, dialogs and the simulated receiver read it: SteadyClock in the
// program, a clock the test moves by hand. Read from any thread.

#include <chrono>
#include <cstdint>

class Clock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint Now() const = 0;

    // Now() in whole milliseconds since the clock's epoch, for time-outs kept as integers.
    int64_t NowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
    }
};
