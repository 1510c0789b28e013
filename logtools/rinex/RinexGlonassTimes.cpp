#include "logtools/rinex/RinexGlonassTimes.h"

#include <cmath>

#include "message/Units.h"

namespace {

constexpr double kMoscowOffsetSeconds = 10800.0;  // Moscow time is UTC + 3 h

}  // namespace

void RinexGlonassRecordEpoch(const GlnEphemerisRecord& record, int& week, double& seconds) {
    const double t = record.tb - kMoscowOffsetSeconds;
    week = record.week;
    int day = 0;
    if (t >= 0) {
        day = int(record.tow / kSecondsPerDay);
    } else {
        // Before 03:00 Moscow time tb falls on the UTC day before the Moscow day; a Sunday
        // rounding to day 0 is the Saturday evening that ends the previous week.
        day = int(record.tow / kSecondsPerDay + 0.5);
        if (day == 0) {
            day = 7;
            --week;
        }
    }
    seconds = day * kSecondsPerDay + t;
}

// tk, the frame's Moscow time of day, turned into UTC and placed on the day nearest the record's
// time of week.
double RinexGlonassFrameTime(const GlnEphemerisRecord& record) {
    const double utcTimeOfDay = std::fmod(record.tk - kMoscowOffsetSeconds + kSecondsPerDay, kSecondsPerDay);
    const double day = std::round((record.tow - utcTimeOfDay) / kSecondsPerDay);
    const double frameTime = std::fmod(day * kSecondsPerDay + utcTimeOfDay, kSecondsPerWeek);
    // A frame sent late on Saturday and recorded in the next week belongs to the week before.
    return frameTime < 0.0 ? frameTime + kSecondsPerWeek : frameTime;
}
