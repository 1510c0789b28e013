#include "config/SteadyHandshakeClock.h"

#include <chrono>

int64_t SteadyHandshakeClock::NowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
