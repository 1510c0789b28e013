/*
 * Checks WebReportThrottle, which passes at most kLinesPerMinute lines per minute on the injected
 * clock and returns nothing for the rest. The first line passed after the minute ends carries a
 * note of how many were held back, using the singular for one. The line after that passes bare.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/FakeClock.h"
#include "web/WebReportThrottle.h"

namespace {

TEST(WebReportThrottleTest, LetsAFewLinesAMinutePassAndTellsHowManyWereHeldBack) {
    FakeClock clock;
    WebReportThrottle throttle(clock);
    for (int i = 0; i < WebReportThrottle::kLinesPerMinute; ++i)
        EXPECT_EQ(throttle.Pass("line " + std::to_string(i)), "line " + std::to_string(i));
    EXPECT_FALSE(throttle.Pass("flood 1"));
    EXPECT_FALSE(throttle.Pass("flood 2"));
    EXPECT_FALSE(throttle.Pass("flood 3"));
    // At 59 seconds the minute is not over, so a fourth line is held.
    clock.Advance(std::chrono::seconds(59));
    EXPECT_FALSE(throttle.Pass("flood 4"));
    clock.Advance(std::chrono::seconds(1));
    // At 60 seconds a new minute starts, and the four held lines, flood 1 to 4, are counted on the
    // first line through.
    EXPECT_EQ(throttle.Pass("after"), "after (4 more messages were held back)");
    EXPECT_EQ(throttle.Pass("next"), "next");
}

TEST(WebReportThrottleTest, SaysOneMessageInTheSingular) {
    FakeClock clock;
    WebReportThrottle throttle(clock);
    for (int i = 0; i < WebReportThrottle::kLinesPerMinute; ++i) throttle.Pass("x");
    EXPECT_FALSE(throttle.Pass("held"));
    // Five minutes later the single held line still gives the singular note.
    clock.Advance(std::chrono::minutes(5));
    EXPECT_EQ(throttle.Pass("later"), "later (1 more message was held back)");
}

}  // namespace
