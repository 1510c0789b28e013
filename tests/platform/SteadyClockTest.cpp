#include "platform/SteadyClock.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(SteadyClockTest, ReadsTheSteadyClock) {
    using std::chrono::steady_clock;
    const SteadyClock clock;
    const steady_clock::time_point before = steady_clock::now();
    const Clock::TimePoint now = clock.Now();
    const steady_clock::time_point after = steady_clock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(SteadyClockTest, ReadsWholeMillisecondsOfTheSteadyClock) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    const SteadyClock clock;
    const int64_t before = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    const int64_t now = clock.NowMs();
    const int64_t after = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
