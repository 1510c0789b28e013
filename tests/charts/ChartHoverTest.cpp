#include "charts/ChartHover.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TimeCase {
    double t;
    std::optional<size_t> index;
};

class NearestTimeCases : public testing::TestWithParam<TimeCase> {};

TEST_P(NearestTimeCases, FindsTheNearestOfAscendingTimes) {
    const std::vector<double> times = {10, 20, 30, 50};
    EXPECT_EQ(NearestTime(times, GetParam().t), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Times, NearestTimeCases,
                         testing::Values(TimeCase{-5, 0}, TimeCase{10, 0}, TimeCase{14.9, 0}, TimeCase{15.1, 1},
                                         TimeCase{39.9, 2}, TimeCase{40.1, 3}, TimeCase{99, 3},
                                         TimeCase{std::numeric_limits<double>::quiet_NaN(), std::nullopt}));

TEST(ChartHover, NoTimesNoNearest) { EXPECT_FALSE(NearestTime({}, 3)); }

TEST(ChartHover, FindsTheNearestPointWithinReach) {
    const std::vector<ChartPoint> points = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(NearestPoint(points, {9, 1}, 3), 1u);
    EXPECT_EQ(NearestPoint(points, {9, 8}, 3), 2u);
    EXPECT_FALSE(NearestPoint(points, {5, 5}, 3));
    EXPECT_FALSE(NearestPoint({}, {0, 0}, 3));
}

}  // namespace
