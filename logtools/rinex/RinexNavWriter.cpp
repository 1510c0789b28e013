#include "logtools/rinex/RinexNavWriter.h"

#include "logtools/rinex/RinexNavLines.h"
#include "logtools/rinex/RinexProgramPolicy.h"
#include "logtools/rinex/RinexTime.h"
#include "message/TextHelpers.h"

namespace {

// Written for every record: the four hours of a curve fit with flag 0.
constexpr double kFitIntervalHours = 4.0;

std::string IonLine(const double (&terms)[4], const char* label) {
    return FormatString("  %12s%12s%12s%12s%10c%20s\n", FormatDExponentShort(terms[0], 12, 4).c_str(),
                        FormatDExponentShort(terms[1], 12, 4).c_str(),
                        FormatDExponentShort(terms[2], 12, 4).c_str(),
                        FormatDExponentShort(terms[3], 12, 4).c_str(), ' ', label);
}

}  // namespace

bool WriteGpsNavHeader(FILE* nav, const RinexHeaderInfo& header) {
    std::string text =
        FormatString("%9.2f%11cN: GPS NAV DATA %24c%20s\n", header.version, ' ', ' ', "RINEX VERSION / TYPE");
    text += NavProgramLines(header);
    text += IonLine(header.ionAlpha, "ION ALPHA           ");
    text += IonLine(header.ionBeta, "ION BETA            ");
    text += FormatString("   %19s%19s%9ld%9d %20s\n", FormatDExponentShort(header.utcA0, 19, 12).c_str(),
                         FormatDExponentShort(header.utcA1, 19, 12).c_str(), long(header.utcRefTime),
                         int(header.utcRefWeek), "DELTA-UTC: A0,A1,T,W");
    text += NavHeaderEnd(header);
    return WriteTextMode(nav, text);
}

bool WriteGpsNavRecord(FILE* nav, int prn, const GpsEphemerisRecord& record) {
    RinexCalendar toc;
    RinexGpsToCalendar(record.week, record.toc, toc);
    std::string text = NavRecordFirstLine(prn, toc, record.af0, record.af1, record.af2);
    text += NavRecordLine(record.iode, record.crs, record.deltaN, record.m0);
    text += NavRecordLine(record.cuc, record.e, record.cus, record.sqrtA);
    text += NavRecordLine(record.toe, record.cic, record.omega0, record.cis);
    text += NavRecordLine(record.i0, record.crc, record.omega, record.omegaDot);
    text += NavRecordLine(record.idot, record.codesOnL2, record.week, record.l2PDataFlag);
    text += NavRecordLine(record.svAccuracy, record.svHealth, record.tgd, record.iodc);
    text += NavRecordLine(record.transmissionTime, kFitIntervalHours);
    return WriteTextMode(nav, text);
}

bool FinishNavFile(FILE* nav) { return WriteTextMode(nav, "\n"); }

void UnpackEphemFromMessage(const CZephEPHEM1B& message, GpsEphemerisRecord& record, double transmissionTime,
                            const RinexProgramPolicy& program) {
    const int frameWeek = message.GetWeek();
    UnpackGpsSubframes(message.GetNavWords(), record, frameWeek > 0 ? program.FrameWeek(frameWeek) : 0);
    if (frameWeek == 0) record.week = program.SubframeWeek(record.week);
    record.transmissionTime = transmissionTime;
    AlignWeekToToe(record);
}
