#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Deadline.h"

namespace {

using namespace std::chrono_literals;

TEST(DeadlineTest, NegativeTimeOutNeverExpires) {
    for (int timeout : {-1, -100}) EXPECT_EQ(Deadline(timeout).RemainingMs(), -1) << timeout;
}

TEST(DeadlineTest, ZeroTimeOutHasExpired) { EXPECT_EQ(Deadline(0).RemainingMs(), 0); }

TEST(DeadlineTest, RemainingTimeShrinksAndNeverExceedsTheTimeOut) {
    const Deadline deadline(10000);
    const int first = deadline.RemainingMs();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 10000);
    std::this_thread::sleep_for(30ms);
    EXPECT_LE(deadline.RemainingMs(), first - 30);
}

TEST(DeadlineTest, PassedDeadlineReportsZeroNotNegative) {
    const Deadline deadline(10);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(deadline.RemainingMs(), 0);
}

}  // namespace
