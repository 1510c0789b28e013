#include "logging/DatedLogFolder.h"

#include <chrono>

#include "message/GpsTime.h"
#include "message/TextHelpers.h"

std::string DatedLogFolder::ForLocalDate(const LocalDateTime& local) {
    return FormatString("%02d%02d%02d", local.year % 100, local.month, local.day);
}

std::string DatedLogFolder::ForGpsTime(int64_t gpsMs) {
    const GpsTime time{int32_t(gpsMs % kGpsMsPerWeek), int32_t(gpsMs / kGpsMsPerWeek)};
    CalendarTime date{};
    ConvertGpsToCalendar(&time, &date);
    return FormatString("%02d%02d%02d", date.year % 100, date.month, date.day);
}

int64_t DatedLogFolder::LocalDayNumber(const LocalDateTime& local) {
    using namespace std::chrono;
    const year_month_day date{year(local.year), month(unsigned(local.month)), day(unsigned(local.day))};
    return sys_days(date).time_since_epoch().count();
}
