#include "charts/ChartRedrawThrottle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "tests/support/FakeClock.h"

namespace {

using std::chrono::milliseconds;

struct PaceCase {
    const char* name;
    int changeEveryMs;  // data arrives this often
    int runMs;
    std::vector<int> drawsAtMs;  // when the chart redraws, polled every millisecond
};

class ChartRedrawThrottlePace : public testing::TestWithParam<PaceCase> {};

TEST_P(ChartRedrawThrottlePace, RedrawsAtMostTwiceASecondAndOnlyAfterAChange) {
    const PaceCase& c = GetParam();
    FakeClock clock;
    ChartRedrawThrottle throttle(clock);
    std::vector<int> draws;
    for (int ms = 0; ms < c.runMs; ++ms) {
        if (c.changeEveryMs > 0 && ms % c.changeEveryMs == 0) throttle.MarkChanged();
        if (throttle.Due()) {
            throttle.Drawn();
            draws.push_back(ms);
        }
        clock.Advance(milliseconds(1));
    }
    EXPECT_EQ(draws, c.drawsAtMs);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ChartRedrawThrottlePace,
    testing::Values(PaceCase{"kHz", 1, 2100, {0, 500, 1000, 1500, 2000}},
                    PaceCase{"twentyHz", 50, 1600, {0, 500, 1000, 1500}},
                    PaceCase{"everySecond", 1000, 2100, {0, 1000, 2000}},
                    PaceCase{"slowerThanThePace", 700, 2200, {0, 700, 1400, 2100}},
                    PaceCase{"neverChanged", 0, 2000, {}}),
    [](const testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

TEST(ChartRedrawThrottle, TellsHowLongAWantedRedrawWaits) {
    FakeClock clock;
    ChartRedrawThrottle throttle(clock);
    EXPECT_EQ(throttle.MsUntilDue(), -1);
    throttle.MarkChanged();
    EXPECT_EQ(throttle.MsUntilDue(), 0);
    throttle.Drawn();
    EXPECT_EQ(throttle.MsUntilDue(), -1);
    clock.Advance(milliseconds(120));
    throttle.MarkChanged();
    EXPECT_EQ(throttle.MsUntilDue(), 380);
    clock.Advance(milliseconds(400));
    EXPECT_EQ(throttle.MsUntilDue(), 0);
}

}  // namespace
