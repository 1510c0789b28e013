#include "message/GpsTime.h"

#include "message/Units.h"

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;

bool IsLeapYear(int64_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// Days in the year before each month.
constexpr int32_t kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

}  // namespace

double GetTowDifference(double start, double end) {
    double d = end - start;
    if (d > kSecondsPerHalfWeek) {
        d -= kSecondsPerWeek;
    }
    if (d <= -kSecondsPerHalfWeek) {
        d += kSecondsPerWeek;
    }
    return d;
}

void ConvertGpsToCalendar(const GpsTime* in, CalendarTime* out) {
    // 64-bit intermediates so that no week number can overflow the day count.
    const int64_t ms = in->millisecondsOfWeek;
    const int64_t secondOfDay = ms / 1000 - (ms / kMillisecondsPerDay) * 86400;
    out->hour = static_cast<int32_t>(secondOfDay / 3600);
    out->minute = static_cast<int32_t>((secondOfDay % 3600) / 60);
    out->second = static_cast<int32_t>(secondOfDay % 60);

    const int64_t daysSinceEpoch = ms / kMillisecondsPerDay + static_cast<int64_t>(in->week) * 7;
    int64_t year;
    int64_t dayOfYear;
    if (daysSinceEpoch <= 360) {
        // The epoch, 6 January 1980, is day 6 of that year.
        year = 1980;
        dayOfYear = daysSinceEpoch + 6;
    } else {
        // 1 January 1981 is day 361 after the epoch.
        year = 1981;
        dayOfYear = daysSinceEpoch - 360;
        for (;;) {
            const int64_t length = IsLeapYear(year) ? 366 : 365;
            if (dayOfYear <= length) {
                break;
            }
            dayOfYear -= length;
            ++year;
        }
    }

    const int32_t* before = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
    int month = 12;
    for (int m = 1; m <= 11; ++m) {
        if (dayOfYear <= before[m]) {
            month = m;
            break;
        }
    }
    out->year = static_cast<int32_t>(year);
    out->month = month;
    out->day = static_cast<int32_t>(dayOfYear - before[month - 1]);
}
