#include <gtest/gtest.h>

#include <chrono>

#include "message/GpsTime.h"

namespace {

constexpr int32_t kMsPerDay = 86400000;

struct TowCase {
    double start;
    double end;
    double expected;
};

TEST(GetTowDifferenceTest, WrapsIntoHalfWeekInterval) {
    const TowCase cases[] = {
        {0, 0, 0},
        {100, 50, -50},
        {604790, 10, 20},     // forward across the week boundary
        {10, 604790, -20},    // backward across it
        {0, 302400, 302400},  // exactly half a week stays positive
        {302400, 0, 302400},  // and -302400 becomes +302400
        {0, 302400.5, -302399.5},
        {302400.5, 0, 302399.5},
        {0, 302399.5, 302399.5},
        {302399.5, 0, -302399.5},
    };
    for (const TowCase& c : cases) {
        EXPECT_DOUBLE_EQ(GetTowDifference(c.start, c.end), c.expected) << c.start << " -> " << c.end;
    }
}

struct CalendarCase {
    int32_t week;
    int32_t ms;
    CalendarTime expected;
};

TEST(ConvertGpsToCalendarTest, KnownDates) {
    const CalendarCase cases[] = {
        {0, 0, {1980, 1, 6, 0, 0, 0}},
        {0, 6 * kMsPerDay, {1980, 1, 12, 0, 0, 0}},
        {0, kMsPerDay - 1, {1980, 1, 6, 23, 59, 59}},  // milliseconds are dropped
        {0, 45296789, {1980, 1, 6, 12, 34, 56}},
        {0, 604799999, {1980, 1, 12, 23, 59, 59}},
        {51, 3 * kMsPerDay, {1980, 12, 31, 0, 0, 0}},  // day 366 of a leap year, still in the 1980 branch
        {51, 4 * kMsPerDay, {1981, 1, 1, 0, 0, 0}},
        {1042, 0, {1999, 12, 26, 0, 0, 0}},
        {1051, 2 * kMsPerDay, {2000, 2, 29, 0, 0, 0}},  // day 60 of a leap year
        {1095, 0, {2000, 12, 31, 0, 0, 0}},
        {2347, 2 * kMsPerDay + 3723000, {2024, 12, 31, 1, 2, 3}},
        {6269, 0, {2100, 2, 28, 0, 0, 0}},  // 2100 is not a leap year
        {6269, kMsPerDay, {2100, 3, 1, 0, 0, 0}},
    };
    for (const CalendarCase& c : cases) {
        const GpsTime in{c.ms, c.week};
        CalendarTime out{-1, -1, -1, -1, -1, -1};
        ConvertGpsToCalendar(&in, &out);
        SCOPED_TRACE(testing::Message() << "week " << c.week << " ms " << c.ms);
        EXPECT_EQ(out.year, c.expected.year);
        EXPECT_EQ(out.month, c.expected.month);
        EXPECT_EQ(out.day, c.expected.day);
        EXPECT_EQ(out.hour, c.expected.hour);
        EXPECT_EQ(out.minute, c.expected.minute);
        EXPECT_EQ(out.second, c.expected.second);
    }
}

// Every day over two centuries against the standard library's proleptic Gregorian calendar.
TEST(ConvertGpsToCalendarTest, MatchesCivilCalendarForEveryDay) {
    using namespace std::chrono;
    const sys_days epoch = sys_days{year{1980} / January / 6};
    for (int32_t n = 0; n < 200 * 366; ++n) {
        const GpsTime in{(n % 7) * kMsPerDay + 1000 * (n % 86400), n / 7};
        CalendarTime out{};
        ConvertGpsToCalendar(&in, &out);

        const year_month_day ymd{epoch + days{n}};
        const int32_t second = n % 86400;
        ASSERT_EQ(out.year, static_cast<int>(ymd.year())) << "day " << n;
        ASSERT_EQ(out.month, static_cast<int>(static_cast<unsigned>(ymd.month()))) << "day " << n;
        ASSERT_EQ(out.day, static_cast<int>(static_cast<unsigned>(ymd.day()))) << "day " << n;
        ASSERT_EQ(out.hour, second / 3600) << "day " << n;
        ASSERT_EQ(out.minute, second % 3600 / 60) << "day " << n;
        ASSERT_EQ(out.second, second % 60) << "day " << n;
    }
}

}  // namespace
