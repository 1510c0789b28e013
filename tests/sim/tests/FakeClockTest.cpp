// The tests' one fake clock: its time point and its milliseconds read the same time, which moves
// only when the test moves it, unless it was made to run as a time lapse.

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/WaitUntil.h"

using namespace std::chrono_literals;

TEST(FakeClockTest, StartsAwayFromTheEpochInBothReadings) {
    const FakeClock clock;
    const Clock& reader = clock;
    const int64_t start = std::chrono::duration_cast<std::chrono::milliseconds>(FakeClock::kStart).count();
    EXPECT_GT(start, 0);
    EXPECT_EQ(reader.NowMs(), start);
    EXPECT_EQ(reader.Now().time_since_epoch(), FakeClock::kStart);
}

TEST(FakeClockTest, StandsStillUntilAdvancedOrSet) {
    FakeClock clock;
    const int64_t start = clock.NowMs();
    const auto real = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return std::chrono::steady_clock::now() - real >= 20ms; }));
    EXPECT_EQ(clock.NowMs(), start);

    // Milliseconds are whole: a step short of the next one does not reach it.
    clock.Advance(1500ms + 999us);
    EXPECT_EQ(clock.NowMs(), start + 1500);
    EXPECT_EQ(clock.Now().time_since_epoch(), FakeClock::kStart + 1500ms + 999us);

    clock.Set(42s);
    EXPECT_EQ(clock.NowMs(), 42000);
    EXPECT_EQ(clock.Now().time_since_epoch(), 42s);
}

TEST(FakeClockTest, ATimeLapseRunsByItselfFasterThanRealTime) {
    const auto realStart = std::chrono::steady_clock::now();
    FakeClock clock(50);
    const int64_t start = clock.NowMs();
    ASSERT_TRUE(WaitUntil([&] { return clock.NowMs() - start >= 1000; }));
    const auto real = std::chrono::steady_clock::now() - realStart;
    // A thousand lapsed milliseconds took no more than a fiftieth of the real time, give or take a read.
    EXPECT_LE(clock.NowMs() - start, std::chrono::duration_cast<std::chrono::milliseconds>(real).count() * 50 + 50);

    clock.Advance(10s);
    EXPECT_GE(clock.NowMs() - start, 11000);
    clock.Set(5s);
    EXPECT_GE(clock.NowMs(), 5000);
    EXPECT_LT(clock.NowMs(), start);
}
