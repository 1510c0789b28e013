#include <gtest/gtest.h>

#include <vector>

#include "ntrip/ReconnectBackoff.h"

namespace {

TEST(ReconnectBackoffTest, DoublesUpToAMinuteAndStartsAgainAfterAReset) {
    ReconnectBackoff backoff;
    std::vector<int> delays;
    for (int i = 0; i < 9; ++i) delays.push_back(backoff.NextDelayS());
    EXPECT_EQ(delays, (std::vector<int>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
    backoff.Reset();
    EXPECT_EQ(backoff.NextDelayS(), 1);
    EXPECT_EQ(backoff.NextDelayS(), 2);
}

TEST(ReconnectBackoffTest, ScheduledConnectIsDueOnceItsWaitHasPassed) {
    ReconnectBackoff backoff;
    EXPECT_EQ(backoff.Schedule(10'000), 1);
    EXPECT_FALSE(backoff.Due(10'999));
    EXPECT_TRUE(backoff.Due(11'000));
    EXPECT_EQ(backoff.Schedule(20'000), 2);
    EXPECT_FALSE(backoff.Due(21'999));
    EXPECT_TRUE(backoff.Due(22'000));
}

TEST(ReconnectBackoffTest, AWaitWithAFloorTakesTheLongerOfTheTwoAndStillGrowsTheNext) {
    ReconnectBackoff backoff;
    EXPECT_EQ(backoff.Schedule(0, 60), 60);
    EXPECT_FALSE(backoff.Due(59'999));
    EXPECT_TRUE(backoff.Due(60'000));
    EXPECT_EQ(backoff.Schedule(60'000), 2);
    EXPECT_EQ(backoff.Schedule(62'000, 3), 4);
}

}  // namespace
