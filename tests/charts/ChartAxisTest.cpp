#include "charts/ChartAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct ValueAxisCase {
    double low, high;
    int maxTicks;
    double axisLow, axisHigh;
    std::vector<std::string> labels;
};

class ValueAxisCases : public testing::TestWithParam<ValueAxisCase> {};

TEST_P(ValueAxisCases, EndsOnRoundValuesWithTicksOfOneTwoOrFive) {
    const ValueAxisCase& c = GetParam();
    const ChartAxis axis = ValueAxis(c.low, c.high, c.maxTicks);
    EXPECT_DOUBLE_EQ(axis.low, c.axisLow);
    EXPECT_DOUBLE_EQ(axis.high, c.axisHigh);
    std::vector<std::string> labels;
    for (const ChartAxis::Tick& tick : axis.ticks) labels.push_back(tick.label);
    EXPECT_EQ(labels, c.labels);
    EXPECT_LE(int(axis.ticks.size()), c.maxTicks + 1);
}

const double kNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Ranges, ValueAxisCases,
    testing::Values(ValueAxisCase{23.4, 51.2, 6, 20, 60, {"20", "30", "40", "50", "60"}},
                    ValueAxisCase{0.8, 2.9, 6, 0.5, 3, {"0.5", "1.0", "1.5", "2.0", "2.5", "3.0"}},
                    ValueAxisCase{-0.013, 0.021, 5, -0.02, 0.03, {"-0.02", "-0.01", "0.00", "0.01", "0.02", "0.03"}},
                    ValueAxisCase{7, 7, 3, 6, 8, {"6", "7", "8"}},
                    ValueAxisCase{12, 4, 5, 4, 12, {"4", "6", "8", "10", "12"}},
                    ValueAxisCase{kNan, 3, 3, 0, 1, {"0.0", "0.5", "1.0"}}));

struct TimeAxisCase {
    double from, to;
    int maxTicks;
    std::vector<std::string> labels;
};

class TimeAxisCases : public testing::TestWithParam<TimeAxisCase> {};

TEST_P(TimeAxisCases, TicksOnRoundTimesOfDay) {
    const TimeAxisCase& c = GetParam();
    const ChartAxis axis = TimeAxis(c.from, c.to, c.maxTicks);
    EXPECT_EQ(axis.low, c.from);
    EXPECT_EQ(axis.high, c.to);
    std::vector<std::string> labels;
    for (const ChartAxis::Tick& tick : axis.ticks) {
        labels.push_back(tick.label);
        EXPECT_GE(tick.value, c.from);
        EXPECT_LE(tick.value, c.to);
    }
    EXPECT_EQ(labels, c.labels);
}

// A Saturday 00:00 GPS time, in GPS seconds.
constexpr double kDay = 1296000000.0 - std::fmod(1296000000.0, 86400.0);

INSTANTIATE_TEST_SUITE_P(
    Spans, TimeAxisCases,
    testing::Values(TimeAxisCase{kDay + 3600 + 10, kDay + 3600 + 310, 6, {"01:01", "01:02", "01:03", "01:04", "01:05"}},
                    TimeAxisCase{kDay + 50, kDay + 110, 4, {"00:01:00", "00:01:15", "00:01:30", "00:01:45"}},
                    TimeAxisCase{kDay - 3 * 3600, kDay + 3 * 3600, 6, {"21:00", "22:00", "23:00", "00:00", "01:00", "02:00", "03:00"}},
                    TimeAxisCase{kDay, kDay + 86400, 5, {"00:00", "06:00", "12:00", "18:00", "00:00"}}));

TEST(ChartAxis, GivesGpsTimeAsIsoTextForFiles) {
    // GPS week 1316, second 518400: 2005-04-02 00:00:00 GPS time.
    EXPECT_EQ(GpsTimeIsoText(1316 * 604800.0 + 518400.0), "2005-04-02T00:00:00.0");
    EXPECT_EQ(GpsTimeIsoText(1316 * 604800.0 + 518400.0 + 3661.25), "2005-04-02T01:01:01.2");
    EXPECT_EQ(GpsTimeOfDayText(1316 * 604800.0 + 518400.0 + 3661.25), "01:01:01");
}

}  // namespace
