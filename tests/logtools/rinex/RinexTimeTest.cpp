#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "logtools/rinex/RinexTime.h"

namespace {

struct CalendarCase {
    int week;
    double seconds;
    int year, month, day, hour, minute;
    double sec;
};

class GpsToCalendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(GpsToCalendar, GivesTheUtcFreeCalendarDate) {
    const CalendarCase& c = GetParam();
    RinexCalendar out;
    RinexGpsToCalendar(c.week, c.seconds, out);
    EXPECT_EQ(out.year, c.year);
    EXPECT_EQ(out.month, c.month);
    EXPECT_EQ(out.day, c.day);
    EXPECT_EQ(out.hour, c.hour);
    EXPECT_EQ(out.minute, c.minute);
    EXPECT_DOUBLE_EQ(out.seconds, c.sec);
}

INSTANTIATE_TEST_SUITE_P(Weeks, GpsToCalendar,
                         ::testing::Values(
                             // Weeks below 980 belong to the second cycle: week 0 is 22 August 1999.
                             CalendarCase{0, 0.0, 1999, 8, 22, 0, 0, 0.0},
                             CalendarCase{979, 0.0, 2018, 5, 27, 0, 0, 0.0},
                             CalendarCase{980, 0.0, 1998, 10, 18, 0, 0, 0.0},
                             CalendarCase{1024, 0.0, 1999, 8, 22, 0, 0, 0.0},
                             CalendarCase{1600, 345600.0, 2010, 9, 9, 0, 0, 0.0},
                             CalendarCase{2000, 604799.5, 2018, 5, 12, 23, 59, 59.5},
                             // Leap day and the last day of a leap year.
                             CalendarCase{1572, 4 * 86400.0 + 3600.0, 2010, 2, 25, 1, 0, 0.0},
                             CalendarCase{1834, 86400.0 * 4 + 45296.125, 2015, 3, 5, 12, 34, 56.125},
                             CalendarCase{2303, 86400.0 * 4, 2024, 2, 29, 0, 0, 0.0},
                             CalendarCase{2347, 86400.0 * 2, 2024, 12, 31, 0, 0, 0.0},
                             CalendarCase{2300, 262923.25, 2024, 2, 7, 1, 2, 3.25}));

// Every day of weeks 980 to 3599 (October 1998 into 2049) against the civil calendar counted from
// the GPS epoch, 6 January 1980.
TEST(RinexGpsToCalendar, EveryDayMatchesTheCivilCalendar) {
    using namespace std::chrono;
    for (int week = 980; week < 3600; ++week) {
        for (int day = 0; day < 7; ++day) {
            RinexCalendar out;
            RinexGpsToCalendar(week, day * 86400.0 + 3723.5, out);
            const year_month_day expected{sys_days{1980y / January / 6} + days{week * 7 + day}};
            ASSERT_EQ(out.year, int(expected.year())) << week << " " << day;
            ASSERT_EQ(out.month, int(unsigned(expected.month()))) << week << " " << day;
            ASSERT_EQ(out.day, int(unsigned(expected.day()))) << week << " " << day;
            ASSERT_EQ(out.hour, 1);
            ASSERT_EQ(out.minute, 2);
            ASSERT_EQ(out.seconds, 3.5);
        }
    }
}

TEST(RinexDayOfYear, CountsFromTheFirstOfJanuary) {
    struct Case {
        int day, month, year, expected;
    };
    const Case cases[] = {
        {5, 2, 2010, 36}, {1, 1, 2010, 1},   {31, 12, 2010, 365}, {31, 12, 2012, 366}, {1, 3, 2012, 61},
        {1, 3, 2011, 60}, {29, 2, 2000, 60}, {1, 3, 1900, 60},    {7, 13, 2010, 7},    {7, 0, 2010, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RinexDayOfYear(c.day, c.month, c.year), c.expected)
            << c.day << "." << c.month << "." << c.year;
    }
}

TEST(RinexDayOfYear, RoundTripsWithDayOfYearToDate) {
    for (int year : {1999, 2000, 2010, 2012, 2100}) {
        const int length = RinexIsLeapYear(year) ? 366 : 365;
        for (int dayOfYear = 1; dayOfYear <= length; ++dayOfYear) {
            int day = 0, month = 0;
            RinexDayOfYearToDate(dayOfYear, day, month, year);
            ASSERT_GE(month, 1);
            ASSERT_LE(month, 12);
            ASSERT_GE(day, 1);
            ASSERT_LE(day, 31);
            ASSERT_EQ(RinexDayOfYear(day, month, year), dayOfYear) << year;
        }
    }
}

TEST(RinexIsLeapYear, FollowsTheGregorianRule) {
    EXPECT_TRUE(RinexIsLeapYear(2000));
    EXPECT_TRUE(RinexIsLeapYear(2012));
    EXPECT_FALSE(RinexIsLeapYear(1900));
    EXPECT_FALSE(RinexIsLeapYear(2100));
    EXPECT_FALSE(RinexIsLeapYear(2010));
}

TEST(RoundHalfAway, RoundsHalvesAwayFromZero) {
    const double cases[][2] = {{2.5, 3.0}, {-2.5, -3.0}, {2.49, 2.0}, {-2.49, -2.0},
                               {0.0, 0.0}, {0.5, 1.0},   {-0.5, -1.0}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c[0]), c[1]) << c[0];
}

TEST(DdmmssToRadians, UnpacksDegreesMinutesSecondsWithTheSign) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    const double cases[][2] = {
        {-335204.5, -(33.0 + 52.0 / 60.0 + 4.5 / 3600.0)},
        {335204.5, 33.0 + 52.0 / 60.0 + 4.5 / 3600.0},
        {1511230.0, 151.0 + 12.0 / 60.0 + 30.0 / 3600.0},
        {-1511230.0, -(151.0 + 12.0 / 60.0 + 30.0 / 3600.0)},
        {-3000.0, -0.5},
        {0.0, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(DdmmssToRadians(c[0]), c[1] * kDeg, 1e-12) << c[0];
}

TEST(MarkerPositionToEcef, MatchesWgs84Coordinates) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    struct Case {
        double lat, lon, height, x, y, z;
    };
    const Case cases[] = {
        {45.0, 45.0, 100.0, 3194469.1450605746, 3194469.145060574, 4487419.119544039},
        {-(33.0 + 52.0 / 60.0 + 4.5 / 3600.0), 151.0 + 12.0 / 60.0 + 30.0 / 3600.0, 50.0, -4646092.43122467,
         2553331.021120049, -3534318.897701131},
        {90.0, 0.0, 0.0, 0.0, 0.0, 6356752.314245179},
        {0.0, 0.0, 0.0, 6378137.0, 0.0, 0.0},
        {0.0, -90.0, 10.0, 0.0, -6378147.0, 0.0},
    };
    for (const Case& c : cases) {
        RinexHeaderInfo header;
        header.latitude = c.lat * kDeg;
        header.longitude = c.lon * kDeg;
        header.height = c.height;
        MarkerPositionToEcef(header);
        EXPECT_NEAR(header.x, c.x, 1e-3) << c.lat << " " << c.lon;
        EXPECT_NEAR(header.y, c.y, 1e-3) << c.lat << " " << c.lon;
        EXPECT_NEAR(header.z, c.z, 1e-3) << c.lat << " " << c.lon;
    }
}

}  // namespace
