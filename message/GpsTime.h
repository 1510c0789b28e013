#pragma once

#include <cstdint>

inline constexpr int64_t kGpsMsPerDay = 86'400'000;
inline constexpr int64_t kGpsMsPerWeek = 7 * kGpsMsPerDay;

// A GPS time: milliseconds into the week, then the week counted from 1980-01-06 without roll-over.
struct GpsTime {
    int32_t millisecondsOfWeek;  // 0 to 604,799,999
    int32_t week;
};

// A calendar date and time of GPS time (no leap seconds applied).
struct CalendarTime {
    int32_t year;    // four digits
    int32_t month;   // 1-12
    int32_t day;     // 1-31
    int32_t hour;    // 0-23
    int32_t minute;  // 0-59
    int32_t second;  // 0-59
};

// end - start in seconds, brought into -302400 < d <= 302400 by one week at most.
double GetTowDifference(double start, double end);

// Fills every field of out; milliseconds are dropped, not rounded.
void ConvertGpsToCalendar(const GpsTime* in, CalendarTime* out);
