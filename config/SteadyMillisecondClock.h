#pragma once
// The program's millisecond clock: std::chrono::steady_clock.

#include "config/MillisecondClock.h"

class SteadyMillisecondClock : public MillisecondClock {
  public:
    int64_t NowMs() const override;
};
