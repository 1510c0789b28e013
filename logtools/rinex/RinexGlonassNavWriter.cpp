#include <cmath>

#include "logtools/rinex/RinexNavLines.h"
#include "logtools/rinex/RinexNavWriter.h"
#include "logtools/rinex/RinexTime.h"
#include "message/TextHelpers.h"
#include "message/Units.h"

namespace {

constexpr double kMoscowOffsetSeconds = 10800.0;  // Moscow time is UTC + 3 h
constexpr double kKilometresPerMetre = 0.001;
constexpr int kLastSlot = 24;

// The UTC epoch of a record: its tb (seconds of the Moscow day) placed on the UTC day of the
// record's time of week.
void GlonassRecordEpoch(const GlnEphemerisRecord& record, int& week, double& seconds) {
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

// The message frame time in seconds of the UTC week (tk + nd x 86400): tk, the frame's Moscow
// time of day, turned into UTC and placed on the day nearest the record's time of week.
double GlonassFrameTime(const GlnEphemerisRecord& record) {
    const double utcTimeOfDay = std::fmod(record.tk - kMoscowOffsetSeconds + kSecondsPerDay, kSecondsPerDay);
    const double day = std::round((record.tow - utcTimeOfDay) / kSecondsPerDay);
    const double frameTime = std::fmod(day * kSecondsPerDay + utcTimeOfDay, kSecondsPerWeek);
    // A frame sent late on Saturday and recorded in the next week belongs to the week before.
    return frameTime < 0.0 ? frameTime + kSecondsPerWeek : frameTime;
}

int FrequencyNumber(int slot, const RinexHeaderInfo& header) {
    return slot >= 1 && slot <= kLastSlot ? int(header.glonassFrequency[slot]) : 0;
}

}  // namespace

bool WriteGlonassNavHeader(FILE* nav, const RinexHeaderInfo& header) {
    std::string text = FormatString("%9.2f%11cG: GLONASS NAV DATA %20c%20s\n", header.version, ' ', ' ',
                                    "RINEX VERSION / TYPE");
    text += NavProgramLines(header);
    const RinexCalendar& first = header.firstObs.calendar;
    text += FormatString("%6d%6d%6d%3c%19s%20c%20s\n", first.year, first.month, first.day, ' ',
                         FormatDExponent(-header.glonassTauC).c_str(), ' ', "CORR TO SYSTEM TIME ");
    text += NavHeaderEnd(header);
    return WriteTextMode(nav, text);
}

bool WriteGlonassNavRecord(FILE* nav, int slot, const GlnEphemerisRecord& record,
                           const RinexHeaderInfo& header) {
    int week = 0;
    double seconds = 0.0;
    GlonassRecordEpoch(record, week, seconds);
    RinexCalendar epoch;
    RinexGpsToCalendar(week, seconds, epoch);

    const double health = record.valid != 0 ? 0.0 : 1.0;
    const double km = kKilometresPerMetre;
    std::string text = NavRecordFirstLine(slot, epoch, -record.tau, record.gama, GlonassFrameTime(record));
    text += NavRecordLine(record.px * km, record.vx * km, record.ax * km, health);
    text += NavRecordLine(record.py * km, record.vy * km, record.ay * km, FrequencyNumber(slot, header));
    text += NavRecordLine(record.pz * km, record.vz * km, record.az * km, record.En);
    return WriteTextMode(nav, text);
}
