#include "tests/sim/SteadySimClock.h"

SimClock::TimePoint SteadySimClock::Now() const { return std::chrono::steady_clock::now(); }

const SteadySimClock& SteadySimClock::Shared() {
    static const SteadySimClock clock;
    return clock;
}
