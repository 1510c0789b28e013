/*
 * Checks how RinexEpochFilter decides each epoch, from a table of cases. Each case builds one
 * filter from its job parameters and feeds it epochs in log order, checking every verdict: accept,
 * skip or end of pass. Order matters because the filter keeps the last accepted time between
 * calls. The cases cover interval thinning, start and end windows, repeated or earlier times, and
 * week changes. A separate test checks the difference the filter reports to the previous accepted
 * epoch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/rinex/RinexEpochFilter.h"

namespace {

// One call to Check and the verdict it must give; observed false stands for an epoch with no GPS
// observation, which is skipped.
struct Step {
    int week;
    double seconds;
    EpochVerdict expected;
    bool observed = true;
};

// A zero interval, start or end leaves the matching Set flag false, so a case cannot ask for a
// bound of exactly 0.
struct FilterCase {
    std::string name;
    uint32_t interval;  // 0: none given
    double start;       // 0: none
    double end;         // 0: none
    std::vector<Step> steps;
};

constexpr EpochVerdict kAccept = EpochVerdict::kAccept;
constexpr EpochVerdict kSkip = EpochVerdict::kSkip;
constexpr EpochVerdict kEnd = EpochVerdict::kEndOfPass;

class EpochFilterTable : public ::testing::TestWithParam<FilterCase> {};

// One filter serves every step of a case, so each verdict depends on the epochs accepted before
// it.
TEST_P(EpochFilterTable, DecidesEachEpochInLogOrder) {
    const FilterCase& c = GetParam();
    RinexJobParams params;
    params.intervalSet = c.interval != 0;
    params.interval = c.interval;
    params.startSet = c.start != 0.0;
    params.start = c.start;
    params.endSet = c.end != 0.0;
    params.end = c.end;
    RinexEpochFilter filter(params);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        EXPECT_EQ(filter.Check(step.week, step.seconds, step.observed), step.expected)
            << c.name << ", epoch " << i;
    }
}

// The window bounds read as the week plus seconds times 1e-6. For example, end 1600.0001005 passes
// 100 s and ends the pass at 101 s, and start 1600.000040 skips 30 s. With a 30 s interval, an
// epoch up to 10 ms early still counts: 59.990 passes, but 89.978 is 22 ms short and is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, EpochFilterTable,
    ::testing::Values(
        FilterCase{"EpochWithoutGpsObservationIsNotCounted",
                   0,
                   0,
                   0,
                   {{1600, 10.0, kSkip, false},
                    {1600, 11.0, kAccept},
                    {1600, 12.0, kSkip, false},
                    {1600, 13.0, kAccept}}},
        // A receiver clock step of 1 ms puts an epoch just short of the interval: still on time.
        FilterCase{"IntervalToleratesTenMilliseconds",
                   30,
                   0,
                   0,
                   {{1600, 0.0, kAccept},
                    {1600, 29.999, kAccept},
                    {1600, 59.0, kSkip},
                    {1600, 59.990, kAccept},
                    {1600, 89.978, kSkip},
                    {1600, 90.0, kAccept}}},
        FilterCase{"FirstEpochAlignsToAMultipleOfTheInterval",
                   30,
                   0,
                   0,
                   {{1600, 15.0, kSkip},
                    {1600, 29.98, kSkip},
                    {1600, 29.995, kAccept},
                    {1600, 45.0, kSkip},
                    {1600, 60.0, kAccept}}},
        FilterCase{
            "OneSecondIntervalAlignsToWholeSeconds",
            1,
            0,
            0,
            {{1600, 10.5, kSkip}, {1600, 11.005, kAccept}, {1600, 11.5, kSkip}, {1600, 12.5, kAccept}}},
        FilterCase{"IntervalsAbove30SecondsDoNotAlign",
                   60,
                   0,
                   0,
                   {{1600, 15.0, kAccept}, {1600, 45.0, kSkip}, {1600, 75.0, kAccept}}},
        FilterCase{
            "SecondEpochAtTheSameTimeIsDropped",
            0,
            0,
            0,
            {{1600, 100.0, kAccept}, {1600, 100.0, kSkip}, {1600, 99.0, kSkip}, {1600, 100.5, kAccept}}},
        // Week 1600 at 0 s lies after week 1599 at 604799 s.
        FilterCase{"StartComparesWeekPlusMicroWeeks",
                   0,
                   1600.0,
                   0,
                   {{1599, 604799.0, kSkip}, {1600, 0.0, kAccept}, {1600, 1.0, kAccept}}},
        FilterCase{"EndStopsThePass",
                   0,
                   0,
                   1600.0001005,
                   {{1599, 604799.0, kAccept}, {1600, 100.0, kAccept}, {1600, 101.0, kEnd}}},
        FilterCase{"WindowAndIntervalTogether",
                   30,
                   1600.000040,
                   1600.000125,
                   {{1600, 30.0, kSkip},
                    {1600, 50.0, kSkip},
                    {1600, 60.0, kAccept},
                    {1600, 75.0, kSkip},
                    {1600, 90.0, kAccept},
                    {1600, 120.0, kAccept},
                    {1600, 150.0, kEnd}}},
        FilterCase{"WeekChangeCountsAsTimeGoingOn",
                   0,
                   0,
                   0,
                   {{1600, 604799.0, kAccept}, {1601, 0.0, kAccept}, {1601, 0.0, kSkip}}},
        // Five days without data read as five days later, not as two days earlier.
        FilterCase{"GapOfMoreThanHalfAWeek",
                   0,
                   0,
                   0,
                   {{1600, 0.0, kAccept}, {1600, 432000.0, kAccept}, {1601, 100.0, kAccept}}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// The difference is 0 after the first accepted epoch and is left unchanged by a skip.
TEST(RinexEpochFilter, ReportsTheDifferenceToThePreviousAcceptedEpoch) {
    RinexJobParams params;
    RinexEpochFilter filter(params);
    ASSERT_EQ(filter.Check(1600, 10.0, true), kAccept);
    EXPECT_EQ(filter.LastDifference(), 0.0);
    ASSERT_EQ(filter.Check(1600, 12.5, true), kAccept);
    EXPECT_DOUBLE_EQ(filter.LastDifference(), 2.5);
    ASSERT_EQ(filter.Check(1600, 12.0, true), kSkip);
    EXPECT_DOUBLE_EQ(filter.LastDifference(), 2.5);
    // Across the week change the difference spans the rollover: 604800 - 12.5 + 1 = 604788.5 s.
    ASSERT_EQ(filter.Check(1601, 1.0, true), kAccept);
    EXPECT_DOUBLE_EQ(filter.LastDifference(), 604800.0 - 12.5 + 1.0);
}

}  // namespace
