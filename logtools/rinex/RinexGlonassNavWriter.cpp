#include <cmath>

#include "logtools/rinex/RinexGlonassTimes.h"
#include "logtools/rinex/RinexNavLines.h"
#include "logtools/rinex/RinexNavWriter.h"
#include "logtools/rinex/RinexTime.h"
#include "message/TextHelpers.h"
#include "message/Units.h"

namespace {

constexpr double kKilometresPerMetre = 0.001;
constexpr int kLastSlot = 24;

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
    RinexGlonassRecordEpoch(record, week, seconds);
    RinexCalendar epoch;
    RinexGpsToCalendar(week, seconds, epoch);

    const double health = record.valid != 0 ? 0.0 : 1.0;
    const double km = kKilometresPerMetre;
    std::string text =
        NavRecordFirstLine(slot, epoch, -record.tau, record.gama, RinexGlonassFrameTime(record));
    text += NavRecordLine(record.px * km, record.vx * km, record.ax * km, health);
    text += NavRecordLine(record.py * km, record.vy * km, record.ay * km, FrequencyNumber(slot, header));
    text += NavRecordLine(record.pz * km, record.vz * km, record.az * km, record.En);
    return WriteTextMode(nav, text);
}
