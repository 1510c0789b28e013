#include "gpsd/GpsdTimeText.h"

#include <chrono>
#include <cstdio>

#include "message/GpsLeapSeconds.h"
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
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  int(clock.subseconds().count()));
    return text;
}

int GpsdLeapSeconds(const GpsTime& time, const std::optional<int>& receiverLeapSeconds) {
    return receiverLeapSeconds ? *receiverLeapSeconds : GpsLeapSecondsAt(time);
}

std::optional<int64_t> GpsdUtcMs(const std::optional<GpsTime>& time,
                                 const std::optional<int>& receiverLeapSeconds) {
    if (!time) return std::nullopt;
    return UtcMillisecondsOf(*time, GpsdLeapSeconds(*time, receiverLeapSeconds));
}

std::optional<int> GpsdFixLeapSeconds(const ReceiverFix& fix) {
    if (!fix.gpsTime) return fix.leapSeconds;
    return GpsdLeapSeconds(*fix.gpsTime, fix.leapSeconds);
}

std::optional<int64_t> GpsdFixUtcMs(const ReceiverFix& fix) {
    if (fix.utcMs) return fix.utcMs;
    return GpsdUtcMs(fix.gpsTime, fix.leapSeconds);
}
