#pragma once
// The program's clock: std::chrono::steady_clock.

#include "platform/Clock.h"

class SteadyClock : public Clock {
  public:
    TimePoint Now() const override;
};
