/*
 * Tests of QualityOverview's text for a report. GpsTimeText and SecondsText format single values,
 * Facts turns a report into named facts in a fixed order, and Events lists gaps and clock jumps in
 * time order. Invalid input shows as "-" rather than a made-up figure: negative, NaN, infinite or
 * huge values, and negative counts.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "quality/QualityOverview.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 2005-04-02T00:00:00 GPS time: week 1316, Saturday.
constexpr double kDay92Of2005 = 1316 * 604800.0 + 6 * 86400.0;

// Looks up one fact by name. A missing name fails the test and returns empty text.
std::string Fact(const QualityReport& report, const std::string& name) {
    for (const QualityFact& fact : QualityOverview::Facts(report))
        if (fact.name == name) return fact.value;
    ADD_FAILURE() << "no fact " << name;
    return {};
}

TEST(QualityOverviewTest, GpsTimesAsCalendarTextOrADashWhenNoTimeAtAll) {
    // Zero is the start of GPS time, and half a second adds milliseconds. 0.0001 s before midnight
    // rounds up into the next day, so the rounding carries into the date.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "1980-01-06T00:00:00"},
        {kDay92Of2005, "2005-04-02T00:00:00"},
        {kDay92Of2005 + 3599 * 1.0 + 30, "2005-04-02T01:00:29"},
        {kDay92Of2005 + 0.5, "2005-04-02T00:00:00.500"},
        {kDay92Of2005 + 86400 - 0.0001, "2005-04-03T00:00:00"},
        {-1, "-"},
        {kNaN, "-"},
        {std::numeric_limits<double>::infinity(), "-"},
        {1e300, "-"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(QualityOverview::GpsTimeText(seconds), text) << seconds;
}

TEST(QualityOverviewTest, LengthsInSecondsWithoutTrailingZeros) {
    // Decimals are shown only as far as needed, and 90.0004 rounds to "90 s", so tiny remainders
    // add no digits.
    const std::vector<std::pair<double, std::string>> cases = {
        {30, "30 s"},      {0.1, "0.1 s"}, {1.25, "1.25 s"}, {0, "0 s"},
        {90.0004, "90 s"}, {-1, "-"},      {kNaN, "-"},      {1e300, "-"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(QualityOverview::SecondsText(seconds), text) << seconds;
}

TEST(QualityOverviewTest, FactsOfACheckedFile) {
    QualityReport report;
    report.file = "07590920.05o";
    report.intervalS = 30;
    report.firstGpsSeconds = kDay92Of2005;
    // 3570 s after the first epoch is 00:59:30.
    report.lastGpsSeconds = kDay92Of2005 + 3570;
    report.epochsPresent = 118;
    report.epochsExpected = 120;
    report.elevationMaskDeg = 15;
    // Each gap is a start time and a length; 60 + 30.5 gives the "90.5 s in all" checked below.
    report.gaps = {{kDay92Of2005 + 600, 60}, {kDay92Of2005 + 1200, 30.5}};
    report.clockJumps = {kDay92Of2005 + 900};
    report.extra.positionSource = "header";
    report.extra.observationsUnplaced = 12;
    const std::vector<QualityFact> facts = QualityOverview::Facts(report);
    std::vector<std::string> names;
    for (const QualityFact& fact : facts) names.push_back(fact.name);
    EXPECT_EQ(names, (std::vector<std::string>{"File", "Epochs", "Interval", "First epoch", "Last epoch",
                                               "Elevation mask", "Gaps", "Clock jumps", "Position from",
                                               "Without orbit"}));
    EXPECT_EQ(Fact(report, "File"), "07590920.05o");
    // 118 / 120 = 98.33 %, shown with one decimal.
    EXPECT_EQ(Fact(report, "Epochs"), "118 of 120 expected (98.3 %)");
    EXPECT_EQ(Fact(report, "Interval"), "30 s");
    EXPECT_EQ(Fact(report, "First epoch"), "2005-04-02T00:00:00");
    EXPECT_EQ(Fact(report, "Last epoch"), "2005-04-02T00:59:30");
    EXPECT_EQ(Fact(report, "Elevation mask"), "15\u00b0");
    EXPECT_EQ(Fact(report, "Gaps"), "2, 90.5 s in all");
    EXPECT_EQ(Fact(report, "Clock jumps"), "1 jump");
    EXPECT_EQ(Fact(report, "Position from"), "the file's header");
    EXPECT_EQ(Fact(report, "Without orbit"), "12 observations");
}

TEST(QualityOverviewTest, WhereTheReceiverStoodForTheElevations) {
    // Known source names get a phrase, and any other name, such as "survey", is shown as it is.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"header", "the file's header"},
        {"log fix", "the log's fix"},
        {"code-only fix", "a fix from the codes"},
        {"none", "none: no elevations"},
        {"survey", "survey"},
    };
    for (const auto& [source, text] : cases) {
        QualityReport report;
        report.extra.positionSource = source;
        EXPECT_EQ(Fact(report, "Position from"), text) << source;
    }
}

TEST(QualityOverviewTest, FactsOfAnEmptyOrFaultyReportShowNothingMadeUp) {
    QualityReport report;
    report.intervalS = kNaN;
    report.elevationMaskDeg = kNaN;
    // Jump times are only counted in the facts, so even these tiny times give "2 jumps".
    report.clockJumps = {1, 2};
    // With no epochs expected, no percentage is added after the counts.
    EXPECT_EQ(Fact(report, "Epochs"), "0 of 0 expected");
    EXPECT_EQ(Fact(report, "Interval"), "-");
    EXPECT_EQ(Fact(report, "First epoch"), "-");
    EXPECT_EQ(Fact(report, "Last epoch"), "-");
    EXPECT_EQ(Fact(report, "Elevation mask"), "-");
    EXPECT_EQ(Fact(report, "Gaps"), "none");
    EXPECT_EQ(Fact(report, "Clock jumps"), "2 jumps");
    EXPECT_EQ(Fact(report, "Without orbit"), "0 observations");
    // A negative count cannot be true, so it shows as a dash.
    report.epochsPresent = -5;
    report.extra.observationsUnplaced = -1;
    EXPECT_EQ(Fact(report, "Epochs"), "-");
    EXPECT_EQ(Fact(report, "Without orbit"), "-");
}

TEST(QualityOverviewTest, GapsAndClockJumpsInTimeOrderWithUnshowableTimesLast) {
    QualityReport report;
    // The gap with a NaN start sorts after every real time and shows "-" as its start. The 0.5 s
    // gap at 00:05:00 falls between the two jumps.
    report.gaps = {{kDay92Of2005 + 1200, 90}, {kNaN, 30}, {kDay92Of2005 + 300, 0.5}};
    report.clockJumps = {kDay92Of2005 + 600, kDay92Of2005};
    EXPECT_EQ(
        QualityOverview::Events(report),
        (std::vector<std::string>{"Clock jump at 2005-04-02T00:00:00", "Gap from 2005-04-02T00:05:00, 0.5 s",
                                  "Clock jump at 2005-04-02T00:10:00", "Gap from 2005-04-02T00:20:00, 90 s",
                                  "Gap from -, 30 s"}));
    // An empty report has no events.
    EXPECT_TRUE(QualityOverview::Events(QualityReport{}).empty());
}

}  // namespace
