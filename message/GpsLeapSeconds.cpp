#include "message/GpsLeapSeconds.h"

#include <chrono>
#include <cstdint>
#include <iterator>

namespace {

using namespace std::chrono;

// Each UTC midnight from which GPS time ran one more second ahead of UTC.
constexpr year_month_day kLeapSecondDates[] = {
    1981y / July / 1,    1982y / July / 1,    1983y / July / 1,    1985y / July / 1,    1988y / January / 1,
    1990y / January / 1, 1991y / January / 1, 1992y / July / 1,    1993y / July / 1,    1994y / July / 1,
    1996y / January / 1, 1997y / July / 1,    1999y / January / 1, 2006y / January / 1, 2009y / January / 1,
    2012y / July / 1,    2015y / July / 1,    2017y / January / 1,
};

constexpr sys_days kGpsEpoch = 1980y / January / 6;

}  // namespace

int GpsLeapSecondsAt(const GpsTime& time) {
    const int64_t gpsSeconds = int64_t(time.week) * (kGpsMsPerWeek / 1000) + time.millisecondsOfWeek / 1000;
    int leapSeconds = 0;
    for (const year_month_day& date : kLeapSecondDates) {
        // The date's midnight on GPS's scale, with the new count already in force.
        const int64_t startsAt = duration_cast<seconds>(sys_days(date) - kGpsEpoch).count() + leapSeconds + 1;
        if (gpsSeconds < startsAt) break;
        ++leapSeconds;
    }
    return leapSeconds;
}
