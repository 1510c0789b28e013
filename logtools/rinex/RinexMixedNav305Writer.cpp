#include "logtools/rinex/RinexMixedNav305Writer.h"

#include <cmath>
#include <initializer_list>

#include "logtools/rinex/Rinex3HeaderLines.h"
#include "logtools/rinex/RinexGlonassTimes.h"
#include "logtools/rinex/RinexSatelliteListing.h"
#include "logtools/rinex/RinexTime.h"
#include "message/GlonassChannelTable.h"
#include "message/TextHelpers.h"
#include "message/Units.h"

namespace {

constexpr int kNavValueWidth = 19;
constexpr int kNavValueDigits = 12;
// Below this a value is written as zero: its exponent would take three digits.
constexpr double kSmallestWritten = 1e-99;
constexpr double kLargestWritten = 1e99;
constexpr double kKmPerMetre = 0.001;
constexpr double kMoscowAheadOfUtc = 10800.0;
constexpr double kUnknownGlonassValue = 0.999999999999e9;
constexpr int kUnknownAccuracyIndex = 15;
// GPS time began on Sunday 6 January 1980.
constexpr int kGpsEpochYear = 1980;
constexpr int kGpsEpochDayOfYear = 6;
constexpr int kGlonassFirstYear = 1996;
constexpr int kDaysInFourYears = 1461;
constexpr int kLastGlonassChannel = 13;
constexpr int kFirstGlonassChannel = -7;

// "%<width>.<digits>E" with a D exponent, appended; false for a value that is no number or too
// large to write (nothing is appended then).
bool PutExponent(std::string& out, double value, int width, int digits) {
    if (!std::isfinite(value) || std::fabs(value) >= kLargestWritten) return false;
    if (std::fabs(value) < kSmallestWritten) value = 0.0;
    std::string text = FormatString("%*.*E", width, digits, value);
    const size_t e = text.rfind('E');
    if (e != std::string::npos) text[e] = 'D';
    out += text;
    return true;
}

// A broadcast-orbit line: four blanks and up to four values.
bool PutOrbitLine(std::string& out, std::initializer_list<double> values) {
    out += "    ";
    for (const double value : values) {
        if (!PutExponent(out, value, kNavValueWidth, kNavValueDigits)) return false;
    }
    out.append((4 - values.size()) * kNavValueWidth, ' ');
    out += '\n';
    return true;
}

// The satellite, the epoch to the whole second and three values.
bool PutEpochLine(std::string& out, char letter, int number, int week, double seconds,
                  std::initializer_list<double> values) {
    RinexCalendar t;
    RinexGpsToCalendar(week, std::round(seconds), t);
    out += FormatString("%c%02d %04d %02d %02d %02d %02d %02d", letter, number, t.year, t.month, t.day,
                        t.hour, t.minute, int(std::lround(t.seconds)));
    for (const double value : values) {
        if (!PutExponent(out, value, kNavValueWidth, kNavValueDigits)) return false;
    }
    out += '\n';
    return true;
}

// IS-GPS-200's curve fit interval in hours for the fit flag and IODC.
double GpsFitIntervalHours(int fitFlag, int iodc) {
    if (fitFlag == 0) return 4.0;
    if (iodc >= 240 && iodc <= 247) return 8.0;
    if ((iodc >= 248 && iodc <= 255) || iodc == 496) return 14.0;
    if ((iodc >= 497 && iodc <= 503) || (iodc >= 1021 && iodc <= 1023)) return 26.0;
    return 6.0;
}

// The raw accuracy index FT of a record that holds the accuracy in metres.
int GlonassAccuracyIndex(float metres) {
    static constexpr float kMetres[] = {1, 2, 2.5, 4, 5, 7, 10, 12, 14, 16, 32, 64, 128, 256, 512, 516};
    for (int i = 0; i < int(std::size(kMetres)); ++i) {
        if (metres == kMetres[i]) return i;
    }
    return kUnknownAccuracyIndex;
}

// Bits 0-1 P, 2-3 P1, 4 P2, 5 P3, 6 P4, 7-8 M.
int GlonassStatusFlags(const GlnEphemerisRecord& r) {
    return (r.P & 3) | GlonassP1Bits(r.P1) << 2 | (r.P2 & 1) << 4 | (r.P3 & 1) << 5 | (r.P4 & 1) << 6 |
           (r.M & 3) << 7;
}

// The almanac's GLONASS time record dated in GPS time: Moscow midnight starting day NA of the
// four-year interval N4. False when the record gives no such day.
bool GlonassTimeReference(const RinexHeaderInfo& header, int& week, int& seconds) {
    if (header.glonassFourYears < 1 || header.glonassDayNumber < 1 ||
        header.glonassDayNumber > kDaysInFourYears)
        return false;
    const int firstYear = kGlonassFirstYear + 4 * (header.glonassFourYears - 1);
    long days = 1 - kGpsEpochDayOfYear;
    for (int year = kGpsEpochYear; year < firstYear; ++year) days += RinexIsLeapYear(year) ? 366 : 365;
    days += header.glonassDayNumber - 1;
    const double gps = days * kSecondsPerDay - kMoscowAheadOfUtc + std::max<int>(header.leapSeconds, 0);
    week = int(gps / kSecondsPerWeek);
    seconds = int(gps - week * kSecondsPerWeek);
    return true;
}

// "TIME SYSTEM CORR": the two terms, the reference time and week.
void AppendTimeCorrection(std::string& out, const char* kind, double a0, double a1, int seconds, int week) {
    std::string body = kind;
    body += ' ';
    if (!PutExponent(body, a0, 17, 10) || !PutExponent(body, a1, 16, 9)) return;
    body += FormatString(" %6d %4d", seconds, week);
    AppendRinex3HeaderLine(out, body, "TIME SYSTEM CORR");
}

void AppendIonosphere(std::string& out, const char* kind, const double (&terms)[4]) {
    std::string body = kind;
    body += ' ';
    for (const double term : terms) {
        if (!PutExponent(body, term, 12, 4)) return;
    }
    AppendRinex3HeaderLine(out, body, "IONOSPHERIC CORR");
}

}  // namespace

bool RinexMixedNav305Writer::Takes(int system) const {
    return system == kRinexGps || system == kRinexQzss || system == kRinexGlonass;
}

bool RinexMixedNav305Writer::WriteHeader(FILE* nav, const RinexHeaderInfo& header) {
    std::string out;
    AppendRinex3FileStart(out, FormatString("%-20s%-20s", "N: GNSS NAV DATA", "M: MIXED"), header);
    if (header.ionoUtcKnown) {
        AppendIonosphere(out, "GPSA", header.ionAlpha);
        AppendIonosphere(out, "GPSB", header.ionBeta);
        AppendTimeCorrection(out, "GPUT", header.utcA0, header.utcA1, header.utcRefTime, header.utcRefWeek);
    }
    if (int week = 0, seconds = 0; header.glonassTimeKnown && GlonassTimeReference(header, week, seconds)) {
        AppendTimeCorrection(out, "GLUT", header.glonassTauC, 0.0, seconds, week);
        AppendTimeCorrection(out, "GLGP", header.glonassTauGps, 0.0, seconds, week);
    }
    if (header.leapChangeKnown) {
        AppendRinex3HeaderLine(
            out,
            FormatString("%6d%6d%6d%6d", int(header.leapSeconds), int(header.leapSecondsAfterChange),
                         int(header.leapChangeWeek), int(header.leapChangeDay)),
            "LEAP SECONDS");
    } else if (header.leapSeconds >= 0) {
        AppendRinex3HeaderLine(out, FormatString("%6d", int(header.leapSeconds)), "LEAP SECONDS");
    }
    AppendRinex3HeaderLine(out, "", "END OF HEADER");
    return WriteRinex3Text(nav, out);
}

bool RinexMixedNav305Writer::WriteRecord(FILE* nav, const RinexNavRecord& record,
                                         const RinexHeaderInfo& header) {
    const int number = RinexListedNumber(record.key);
    if (number == 0 || !Takes(record.key.system)) return true;
    text_.clear();
    const bool complete = record.glonass != nullptr ? GlonassRecord(record, header)
                          : record.gps != nullptr   ? GpsLayoutRecord(record)
                                                    : false;
    return !complete || WriteRinex3Text(nav, text_);
}

bool RinexMixedNav305Writer::GpsLayoutRecord(const RinexNavRecord& record) {
    const GpsEphemerisRecord& r = *record.gps;
    const bool qzss = record.key.system == kRinexQzss;
    // QZSS sends its fit interval as the flag itself (0: two hours, 1: more).
    const double fit = qzss ? r.fitIntervalFlag : GpsFitIntervalHours(r.fitIntervalFlag, r.iodc);
    return PutEpochLine(text_, RinexSystemLetter(record.key.system), RinexListedNumber(record.key), r.week,
                        r.toc, {r.af0, r.af1, r.af2}) &&
           PutOrbitLine(text_, {double(r.iode), r.crs, r.deltaN, r.m0}) &&
           PutOrbitLine(text_, {r.cuc, r.e, r.cus, r.sqrtA}) &&
           PutOrbitLine(text_, {r.toe, r.cic, r.omega0, r.cis}) &&
           PutOrbitLine(text_, {r.i0, r.crc, r.omega, r.omegaDot}) &&
           PutOrbitLine(text_, {r.idot, double(r.codesOnL2), double(r.week), double(r.l2PDataFlag)}) &&
           PutOrbitLine(text_, {r.svAccuracy, double(r.svHealth), r.tgd, double(r.iodc)}) &&
           PutOrbitLine(text_, {r.transmissionTime, fit});
}

bool RinexMixedNav305Writer::GlonassRecord(const RinexNavRecord& record, const RinexHeaderInfo& header) {
    const GlnEphemerisRecord& r = *record.glonass;
    int week = 0;
    double seconds = 0.0;
    RinexGlonassRecordEpoch(r, week, seconds);
    const int slot = record.key.number;
    // The channel the ephemeris came with; the almanac's when the record's is out of range.
    const int channel = r.H >= kFirstGlonassChannel && r.H <= kLastGlonassChannel ? r.H
                        : slot >= 1 && slot <= kGlonassSlotCount ? header.glonassFrequency[slot]
                                                                 : 0;
    // Health is the high bit of Bn; the orbit's ln goes into the health flags.
    const double health = (r.Bn >> 2) & 1;
    // Only GLONASS-M and later send the group delay and the accuracy index.
    const bool modern = r.M != 0;
    const double km = kKmPerMetre;
    return PutEpochLine(text_, 'R', slot, week, seconds, {-r.tau, r.gama, RinexGlonassFrameTime(r)}) &&
           PutOrbitLine(text_, {r.px * km, r.vx * km, r.ax * km, health}) &&
           PutOrbitLine(text_, {r.py * km, r.vy * km, r.ay * km, double(channel)}) &&
           PutOrbitLine(text_, {r.pz * km, r.vz * km, r.az * km, double(r.En)}) &&
           PutOrbitLine(text_, {double(GlonassStatusFlags(r)), modern ? r.delta_tau : kUnknownGlonassValue,
                                double(modern ? GlonassAccuracyIndex(r.Ft) : kUnknownAccuracyIndex),
                                double(r.ln & 1)});
}

bool RinexMixedNav305Writer::Finish(FILE*) { return true; }
