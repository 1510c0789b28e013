/*
 * Checks the rover and base fixture files end to end with CheckStation and expects the figures of
 * a clean receiver hour. These are 120 epochs at 30 s, no gaps, clock jumps or slips, near-full
 * completeness, and multipath between 5 cm and 1 m on G 1C and G 2W. The summary text is printed
 * so the figures can be read when a bound fails.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "quality/QualityCheck.h"
#include "tests/quality/QualityTestData.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

// One fixture station: a name that becomes part of the test name, and functions that return its
// observation and navigation paths.
struct Station {
    const char* name;
    std::string (*obs)();
    std::string (*nav)();
};

class QualityCleanFilesTest : public ::testing::TestWithParam<Station> {};

// Real files of a good receiver: nothing missing above the mask, no gap, no jump, and multipath
// of a geodetic antenna.
TEST_P(QualityCleanFilesTest, FiguresAreSane) {
    const QualityStation station = QualityStation::Read(GetParam().obs(), GetParam().nav());
    const QualityReport report = CheckStation(station);
    // Output only; nothing is asserted on this text.
    std::printf("%s", QualitySummaryText(report).c_str());
    EXPECT_EQ(report.intervalS, 30.0);
    EXPECT_EQ(report.epochsPresent, 120);
    EXPECT_EQ(report.epochsExpected, 120);
    EXPECT_TRUE(report.gaps.empty());
    EXPECT_TRUE(report.clockJumps.empty());
    for (const char* key : {"G 1C", "G 2W"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(report.signals.count(key), 1u);
        const QualitySignalReport& signal = report.signals.at(key);
        ASSERT_TRUE(signal.completenessPct.has_value());
        // Completeness must be above 97 % and no more than 100 %.
        EXPECT_GT(*signal.completenessPct, 97.0);
        EXPECT_LE(*signal.completenessPct, 100.0);
        ASSERT_TRUE(signal.multipathRmsM.has_value());
        EXPECT_GT(*signal.multipathRmsM, 0.05);
        EXPECT_LT(*signal.multipathRmsM, 1.0);
        EXPECT_EQ(signal.slips, 0);
    }
    EXPECT_TRUE(report.extra.slips.empty());
}

// Each station becomes one test, named by its name field, for example the rover or base suffix.
INSTANTIATE_TEST_SUITE_P(RealStations, QualityCleanFilesTest,
                         ::testing::Values(Station{"rover", FixtureObservationPath, FixtureNavigationPath},
                                           Station{"base", FixtureBaseObservationPath,
                                                   FixtureBaseNavigationPath}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
