#include <gtest/gtest.h>

#include <chrono>

#include "config/SteadyHandshakeClock.h"

TEST(SteadyHandshakeClockTest, ReadsTheSteadyClockInWholeSeconds) {
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    using std::chrono::steady_clock;
    const SteadyHandshakeClock clock;
    const int64_t before = duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
    const int64_t now = clock.NowSeconds();
    const int64_t after = duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
