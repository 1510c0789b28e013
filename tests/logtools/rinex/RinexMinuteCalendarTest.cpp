#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "logtools/rinex/RinexMinuteCalendar.h"
#include "logtools/rinex/RinexTime.h"

namespace {

struct GpsTimeOfWeek {
    int week;
    double seconds;
};

bool SameMinute(const RinexCalendar& a, const RinexCalendar& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute;
}

// "%11.7f" of the seconds, or blanks when that is wider.
std::string SecondsAsPrintfWrites(double seconds) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%11.7f", seconds);
    return length == 11 ? std::string(text, 11) : std::string(11, ' ');
}

// Every time of the run gets the calendar worked out in full and its seconds' field, and a change
// of date, hour or minute from the time before is reported.
void ExpectRunMatchesFullCalendar(const std::vector<GpsTimeOfWeek>& run) {
    RinexMinuteCalendar minutes;
    RinexCalendar before{};
    bool first = true;
    for (const GpsTimeOfWeek& time : run) {
        RinexCalendar expected;
        RinexGpsToCalendar(time.week, time.seconds, expected);
        bool changed = false;
        const RinexCalendar& got = minutes.Of(time.week, time.seconds, changed);
        SCOPED_TRACE(testing::Message() << "week " << time.week << ", " << time.seconds << " s");
        EXPECT_TRUE(SameMinute(got, expected));
        EXPECT_EQ(got.seconds, expected.seconds);
        EXPECT_EQ(std::string(minutes.SecondsField(), 11), SecondsAsPrintfWrites(expected.seconds));
        if (first || !SameMinute(expected, before)) {
            EXPECT_TRUE(changed);
        }
        before = expected;
        first = false;
    }
}

TEST(RinexMinuteCalendar, StepsThroughMinutesHoursDaysAndWeeksAsTheFullCalendar) {
    std::vector<GpsTimeOfWeek> run;
    // Seconds that cross a minute by the smallest steps a double takes there.
    for (const double seconds :
         {59.0, 59.9999999, std::nextafter(60.0, 0.0), 60.0, std::nextafter(60.0, 1e9), 119.5, 120.0})
        run.push_back({1316, seconds});
    // The end of a day and of the week, then the next week; the same seconds in another week.
    for (const double seconds : {86399.0, 86399.75, 86400.0, 604799.0, 604799.9999})
        run.push_back({1316, seconds});
    run.push_back({1317, 0.0});
    run.push_back({1317, 59.0});
    run.push_back({1318, 59.0});
    // The last week of a year into the next (31 December 2005 to 1 January 2006), and weeks the
    // second cycle reads.
    for (double seconds = 604740.0; seconds < 604800.0; seconds += 7.5) run.push_back({1355, seconds});
    run.push_back({1356, 0.0});
    run.push_back({979, 30.0});
    run.push_back({979 + 1024, 30.0});
    run.push_back({979 + 1024, 90.0});
    // Back in time, and a time before the week that only the full calendar can tell.
    run.push_back({1316, 300.0});
    run.push_back({1316, 299.0});
    run.push_back({1316, -30.0});
    run.push_back({1316, 299.0});
    // The same second of the minute with other fractions, and the fraction back again.
    for (const double seconds : {359.0, 419.25, 479.0000001, 539.0, 539.9999999, 599.0})
        run.push_back({1316, seconds});
    ExpectRunMatchesFullCalendar(run);
}

TEST(RinexMinuteCalendar, RandomRunsAtOneSecondAndFractionsMatchTheFullCalendar) {
    std::mt19937_64 random(311);
    std::vector<GpsTimeOfWeek> run;
    int week = 1316;
    double seconds = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const int kind = int(random() % 10);
        if (kind < 6) {
            seconds += 1.0;
        } else if (kind < 8) {
            seconds += double(random() % 1000) / 997.0;
        } else if (kind == 8) {
            seconds = double(random() % 604800) + double(random() % 8) / 8.0;
        } else {
            week = 900 + int(random() % 1400);
        }
        if (seconds >= 604800.0) {
            seconds -= 604800.0;
            ++week;
        }
        run.push_back({week, seconds});
    }
    ExpectRunMatchesFullCalendar(run);
}

}  // namespace
