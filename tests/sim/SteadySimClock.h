#pragma once
// SimClock on std::chrono::steady_clock.

#include "tests/sim/SimClock.h"

class SteadySimClock : public SimClock {
  public:
    TimePoint Now() const override;

    // One instance serves every receiver that is given no clock of its own.
    static const SteadySimClock& Shared();
};
