#pragma once
// Milliseconds of a steady clock for the dialogs' time-outs: SteadyMillisecondClock in the
// program, a clock the test moves by hand.

#include <cstdint>

class MillisecondClock {
  public:
    virtual ~MillisecondClock() = default;
    virtual int64_t NowMs() const = 0;
};
