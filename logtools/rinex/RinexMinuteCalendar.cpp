#include "logtools/rinex/RinexMinuteCalendar.h"

#include <cmath>

#include "logtools/rinex/RinexTime.h"

const RinexCalendar& RinexMinuteCalendar::Of(int week, double seconds, bool& minuteChanged) {
    // Within the week the date, hour and minute follow from the whole minute alone; any other
    // time (no number, or before the week) is worked out in full.
    if (!(seconds >= 0.0 && seconds < 1e15)) {
        known_ = false;
        minuteChanged = true;
        RinexGpsToCalendar(week, seconds, calendar_);
        return calendar_;
    }
    const long long minute = static_cast<long long>(std::floor(seconds)) / 60;
    minuteChanged = !known_ || week != week_ || minute != minute_;
    if (minuteChanged) {
        RinexGpsToCalendar(week, seconds, calendar_);
        known_ = true;
        week_ = week;
        minute_ = minute;
    } else {
        calendar_.seconds = RinexSecondsOfMinute(seconds);
    }
    return calendar_;
}
