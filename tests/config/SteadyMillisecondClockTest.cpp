#include <gtest/gtest.h>

#include <chrono>

#include "config/SteadyMillisecondClock.h"

TEST(SteadyMillisecondClockTest, ReadsTheSteadyClockInMilliseconds) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    const SteadyMillisecondClock clock;
    const int64_t before = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    const int64_t now = clock.NowMs();
    const int64_t after = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
