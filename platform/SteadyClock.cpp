#include "platform/SteadyClock.h"

Clock::TimePoint SteadyClock::Now() const { return std::chrono::steady_clock::now(); }
