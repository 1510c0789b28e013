#pragma once
// Names of the dated folders that log files go into: two-digit year, month and day.

#include <cstdint>
#include <string>

#include "platform/LocalClock.h"
#include "message/GpsTime.h"

class DatedLogFolder {
  public:
    // "%y%m%d" of the local date.
    static std::string ForLocalDate(const LocalDateTime& local);
    // The GPS calendar date (no leap seconds) of a time counted in ms from the start of GPS week 0.
    static std::string ForGpsTime(int64_t gpsMs);
    // Days since 1970-01-01 of a local date, for comparing dates.
    static int64_t LocalDayNumber(const LocalDateTime& local);
};
