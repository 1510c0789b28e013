#include "gpsd/GpsdTimeText.h"

#include <chrono>
#include <cstdio>

#include "model/FixFromPvt.h"

std::string GpsdIsoTime(int64_t utcMs) {
    using namespace std::chrono;
    const sys_time<milliseconds> time{milliseconds(utcMs)};
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()), int(clock.subseconds().count()));
    return text;
}

std::optional<int64_t> GpsdUtcMs(const std::optional<GpsTime>& time, const std::optional<int>& leapSeconds) {
    if (!time || !leapSeconds) return std::nullopt;
    return UtcMillisecondsOf(*time, *leapSeconds);
}
