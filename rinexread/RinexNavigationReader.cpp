/*
 * Reads RINEX 2.x and 3.x navigation files into RinexNavigationData, turning each GPS, QZSS,
 * Galileo or BeiDou record into a GpsEphemerisRecord and each GLONASS record into a
 * GlnEphemerisRecord. NavigationFile reads the header, then loops over records with one line of
 * look-ahead: line_ holds the line not yet consumed, and ReadRecord leaves it on the next record's
 * first line. Values go into a flat Record array by their place in the record before AddKepler or
 * AddGlonass map them to fields. The first failure is kept in error_ with its line number, and
 * records already added stay in data.
 */
#include "rinexread/RinexNavigationReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#include "rinexread/RinexFields.h"
#include "rinexread/RinexTextSource.h"
#include "rinexread/RinexTime.h"

namespace {

// A record's first line holds the time and three values and each later line holds four, so line k
// fills indexes 3 + 4(k-1) onward; an 8-line record uses indexes 0-30.
constexpr int kKeplerLines = 8;
constexpr int kRinex2GlonassLines = 4;
constexpr int kValuesPerRecord = 4 * kKeplerLines;
// Each value field is 19 characters wide, so four fit after a continuation line's 3- or 4-column
// indent.
constexpr size_t kValueWidth = 19;
// Half a week bounds how far a transmission time may sit from toe before it is moved into the
// neighbouring week.
constexpr double kSecondsPerHalfWeek = kWeekSeconds / 2;
constexpr double kMoscowAheadOfUtcS = 3 * 3600.0;
constexpr double kMetresPerKm = 1000.0;
// GPS seconds at the start of BeiDou time (2006-01-01 00:00:00 BDT).
constexpr double kBeiDouWeekZeroGpsWeeks = 1356;
// The nominal accuracy (m) of each URA index 0-14; beyond the last, 15.
constexpr double kUraLimits[] = {2.4, 3.4, 4.85, 6.85, 9.65, 13.65, 24, 48, 96, 192, 384, 768, 1536, 3072, 6144};

// Returns the first index whose limit is at least the accuracy: 5.0 m passes 4.85 and stops at
// 6.85, index 3. Above 6144 m, and for NaN since every comparison fails, the result is 15.
int UraIndexOf(double accuracyM) {
    for (int i = 0; i < int(std::size(kUraLimits)); ++i) {
        if (accuracyM <= kUraLimits[i]) return i;
    }
    return 15;
}

class NavigationFile {
  public:
    NavigationFile(RinexTextSource& source, RinexNavigationData& data) : source_(source), data_(data) {}
    bool Read(std::string& error);

  private:
    // One record as read, before mapping; values on lines not read, or left blank, stay 0.
    struct Record {
        char system = 'G';
        int prn = 0;
        RinexEpochCalendar time;
        std::array<double, kValuesPerRecord> values{};  // line 0's three after the time, then four a line
        long firstLine = 0;
    };

    // Only the first reason is kept, so a failure found deep down is not overwritten as callers
    // return.
    bool Fail(long line, const std::string& reason);
    bool NextLine();
    bool ReadHeader();
    bool ReadRecord();
    bool ReadValues(size_t first, int count, int into, Record& record);
    bool ReadFirstLine(Record& record);
    void AddKepler(const Record& record);
    void AddGlonass(const Record& record);

    RinexTextSource& source_;
    RinexNavigationData& data_;
    std::string line_;  // the current line, kept: a record is read a line ahead
    bool haveLine_ = false;
    std::string error_;
    double version_ = 0;
    char fileSystem_ = 'G';
    int leapSeconds_ = -1;
};

bool NavigationFile::Fail(long line, const std::string& reason) {
    if (error_.empty()) error_ = "line " + std::to_string(line) + ": " + reason;
    return false;
}

// At a plain end of text error_ stays empty and only haveLine_ clears, which is how callers tell a
// normal end from a read fault.
bool NavigationFile::NextLine() {
    std::string_view line;
    if (!source_.Next(line)) {
        if (!source_.Error().empty()) error_ = source_.Error();
        haveLine_ = false;
        return false;
    }
    line_.assign(line);
    haveLine_ = true;
    return true;
}

bool NavigationFile::ReadHeader() {
    // An empty file gets its own message; a read fault keeps the source's error.
    if (!NextLine()) return error_.empty() ? Fail(1, "the file is empty") : false;
    if (HeaderLabel(line_) != "RINEX VERSION / TYPE") return Fail(1, "not a RINEX file (no RINEX VERSION / TYPE)");
    // RINEX 4 navigation files are laid out in other records.
    if (ReadNumber(FieldAt(line_, 0, 9), version_) != FieldRead::Value || version_ < 2 || version_ >= 4)
        return Fail(1, "a navigation file of a version not read (2.x and 3.x are)");
    const std::string_view type = FieldAt(line_, 20, 1);
    // Version 2 names the system by the type letter in column 21; version 3 takes the letter in
    // column 41, with a blank read as GPS.
    if (version_ < 3) {
        // "N" GPS, "G" GLONASS.
        if (type == "N") fileSystem_ = 'G';
        else if (type == "G") fileSystem_ = 'R';
        else return Fail(1, "not a GPS or GLONASS navigation file");
    } else {
        if (type != "N") return Fail(1, "not a navigation file");
        const std::string_view system = FieldAt(line_, 40, 1);
        fileSystem_ = IsBlank(system) ? 'G' : system[0];
    }
    while (true) {
        // A missing END OF HEADER is blamed on the line after the last one read.
        if (!NextLine()) return error_.empty() ? Fail(source_.LineNumber() + 1, "the header has no END OF HEADER") : false;
        const std::string_view label = HeaderLabel(line_);
        if (label == "END OF HEADER") return true;
        if (label == "LEAP SECONDS") {
            int leap = 0;
            // An unreadable LEAP SECONDS value or one outside 0-99 is ignored; if none is
            // accepted, leapSeconds_ stays -1 and AddGlonass falls back to TableLeapSeconds. The
            // last accepted value wins.
            if (ReadInt(FieldAt(line_, 0, 6), leap) == FieldRead::Value && leap >= 0 && leap < 100) leapSeconds_ = leap;
        }
    }
}

// Reads count 19-character fields from column first into values[into] onward, storing a blank as
// 0. A bad field fails with its 1-based column: with first 4 and i 2, column 42 is reported as 43.
bool NavigationFile::ReadValues(size_t first, int count, int into, Record& record) {
    for (int i = 0; i < count; ++i) {
        const size_t column = first + size_t(i) * kValueWidth;
        double value = 0;
        const FieldRead read = ReadNumber(FieldAt(line_, column, kValueWidth), value);
        if (read == FieldRead::Bad)
            return Fail(source_.LineNumber(), "bad number in column " + std::to_string(column + 1));
        record.values[size_t(into + i)] = read == FieldRead::Value ? value : 0.0;
    }
    return true;
}

// Version 2 lines have a two-digit PRN and year at columns 0 and 2, time fields from 5, seconds 5
// wide at 17 and values at 22. Version 3 lines have the system letter at 0, PRN at 1, a four-digit
// year at 4, time fields from 8, seconds 3 wide at 20 and values at 23.
bool NavigationFile::ReadFirstLine(Record& record) {
    const long at = source_.LineNumber();
    record.firstLine = at;
    size_t timeAt = 0;
    int year = 0;
    if (version_ < 3) {
        record.system = fileSystem_;
        if (ReadInt(FieldAt(line_, 0, 2), record.prn) != FieldRead::Value) return Fail(at, "bad satellite number");
        if (ReadInt(FieldAt(line_, 2, 3), year) != FieldRead::Value) return Fail(at, "bad record time");
        year = FourDigitYear(year);
        timeAt = 5;
    } else {
        record.system = line_[0];
        const std::string_view number = FieldAt(line_, 1, 2);
        if (ReadInt(number, record.prn) != FieldRead::Value) return Fail(at, "bad satellite number");
        if (ReadInt(FieldAt(line_, 4, 4), year) != FieldRead::Value) return Fail(at, "bad record time");
        timeAt = 8;
    }
    if (record.prn < 0 || record.prn > 99) return Fail(at, "bad satellite number");
    record.time.year = year;
    // The seconds are read first but checked together with the other time fields below.
    const FieldRead second = version_ < 3 ? ReadNumber(FieldAt(line_, timeAt + 12, 5), record.time.second)
                                           : ReadNumber(FieldAt(line_, timeAt + 12, 3), record.time.second);
    if (ReadInt(FieldAt(line_, timeAt, 3), record.time.month) != FieldRead::Value ||
        ReadInt(FieldAt(line_, timeAt + 3, 3), record.time.day) != FieldRead::Value ||
        ReadInt(FieldAt(line_, timeAt + 6, 3), record.time.hour) != FieldRead::Value ||
        ReadInt(FieldAt(line_, timeAt + 9, 3), record.time.minute) != FieldRead::Value || second != FieldRead::Value ||
        !IsValidCalendar(record.time))
        return Fail(at, "bad record time");
    return ReadValues(version_ < 3 ? 22 : 23, 3, 0, record);
}

// A record's line count depends on its system: 4 for GLONASS, 8 for the Kepler systems and 1 for
// any other letter, whose record is read past and dropped.
bool NavigationFile::ReadRecord() {
    Record record;
    if (!ReadFirstLine(record)) return false;
    const bool keplerSystem = record.system == 'G' || record.system == 'E' || record.system == 'J' ||
                              record.system == 'C';
    const bool glonass = record.system == 'R';
    const int needed = glonass ? kRinex2GlonassLines : keplerSystem ? kKeplerLines : 1;
    const size_t valuesAt = version_ < 3 ? 3 : 4;
    int lines = 1;
    // Version 2 lines are counted off exactly. The extra NextLine then loads the look-ahead line;
    // if it meets the end, haveLine_ clears and Read's loop stops.
    if (version_ < 3) {
        for (; lines < needed; ++lines) {
            if (!NextLine()) {
                return error_.empty() ? Fail(source_.LineNumber() + 1, "the file ends inside a record") : false;
            }
            if (!ReadValues(valuesAt, 4, 3 + 4 * (lines - 1), record)) return false;
        }
        NextLine();
    } else {
        // The record's lines are those that begin with blanks; the next record's first line does not.
        while (NextLine() && !line_.empty() && line_[0] == ' ' && !IsBlank(line_)) {
            // Lines past the needed count are stepped over without being read, so other systems'
            // records and any extra lines are skipped.
            if (lines < needed && !ReadValues(valuesAt, 4, 3 + 4 * (lines - 1), record)) return false;
            ++lines;
        }
        // A read fault inside the loop ends the record; a plain end of text leaves error_ empty,
        // so the last record is still added.
        if (!error_.empty()) return false;
        // A short record, such as a GPS record of 6 lines, is blamed on its first line.
        if (lines < needed) return Fail(record.firstLine, "a record with " + std::to_string(lines) + " lines of " +
                                                              std::to_string(needed));
    }
    if (glonass) AddGlonass(record);
    else if (keplerSystem) AddKepler(record);
    return true;
}

// toc is the record time as seconds into its week: with sinceWeekZero equal to 1000 weeks plus
// 7200 s, tocWeek is 1000 and toc 7200.
void NavigationFile::AddKepler(const Record& record) {
    const std::array<double, kValuesPerRecord>& v = record.values;
    RinexNavigationData::Kepler kepler;
    kepler.system = record.system;
    kepler.prn = record.prn;
    GpsEphemerisRecord& e = kepler.record;
    // Seconds of the week the system counts in: BeiDou's weeks begin in 2006.
    double sinceWeekZero = SecondsSinceGpsEpoch(record.time);
    if (record.system == 'C') sinceWeekZero -= kBeiDouWeekZeroGpsWeeks * kWeekSeconds;
    const int tocWeek = int(std::floor(sinceWeekZero / kWeekSeconds));
    e.toc = sinceWeekZero - tocWeek * kWeekSeconds;
    e.af0 = v[0];
    e.af1 = v[1];
    e.af2 = v[2];
    // Integer fields arrive as doubles and are truncated by int().
    e.iode = int(v[3]);
    e.crs = v[4];
    e.deltaN = v[5];
    e.m0 = v[6];
    e.cuc = v[7];
    e.e = v[8];
    e.cus = v[9];
    e.sqrtA = v[10];
    e.toe = v[11];
    e.cic = v[12];
    e.omega0 = v[13];
    e.cis = v[14];
    e.i0 = v[15];
    e.crc = v[16];
    e.omega = v[17];
    e.omegaDot = v[18];
    e.idot = v[19];
    e.codesOnL2 = int(v[20]);
    e.week = int(v[21]);
    e.l2PDataFlag = int(v[22]);
    e.svAccuracy = v[23];
    e.uraIndex = UraIndexOf(v[23]);
    e.svHealth = int(v[24]);
    e.tgd = v[25];
    e.iodc = int(v[26]);
    e.transmissionTime = v[27];
    // Hours of fit: 4 (or 0, not known) is the flag's clear state.
    e.fitIntervalFlag = (v[28] == 0 || v[28] == 4) ? 0 : 1;
    // A GPS or QZSS week more than one away from toc's week is reduced modulo 1024 and passed with
    // tocWeek to ResolveGpsWeek10.
    if ((record.system == 'G' || record.system == 'J') && std::abs(e.week - tocWeek) > 1)
        e.week = ResolveGpsWeek10(e.week % 1024, tocWeek);  // a file that gives the broadcast 10-bit week
    // The week goes with toe; the transmission time is counted from it (negative in the week before).
    if (e.transmissionTime - e.toe > kSecondsPerHalfWeek) e.transmissionTime -= kWeekSeconds;
    else if (e.toe - e.transmissionTime > kSecondsPerHalfWeek) e.transmissionTime += kWeekSeconds;
    data_.kepler.push_back(kepler);
}

// The record time is treated as UTC. The GPS reference time adds the header's leap seconds, or
// TableLeapSeconds at that time when the header has none.
void NavigationFile::AddGlonass(const Record& record) {
    const std::array<double, kValuesPerRecord>& v = record.values;
    RinexNavigationData::Glonass glonass;
    glonass.slot = record.prn;
    const double utc = SecondsSinceGpsEpoch(record.time);
    const int leap = leapSeconds_ >= 0 ? leapSeconds_ : TableLeapSeconds(utc);
    glonass.referenceGpsSeconds = utc + leap;
    GlnEphemerisRecord& e = glonass.record;
    // Seconds of the UTC day are shifted by 3 hours and wrapped: 22:30 UTC is 81000 s, plus 10800
    // gives 91800, so e.tb is 5400.
    const double utcOfDay = utc - std::floor(utc / kDaySeconds) * kDaySeconds;
    e.tb = int32_t(std::lround(std::fmod(utcOfDay + kMoscowAheadOfUtcS, kDaySeconds)));
    e.tau = -v[0];  // the file gives -TauN
    e.gama = v[1];
    // The inner fmod keeps v[2]'s sign, so adding a day and applying fmod again brings negatives
    // into 0-86399: v[2] = -20000 gives -9200, then 77200.
    e.tk = int32_t(std::lround(std::fmod(std::fmod(v[2] + kMoscowAheadOfUtcS, kDaySeconds) + kDaySeconds,
                                         kDaySeconds)));
    // Kilometre values from the file are stored in metres.
    e.px = v[3] * kMetresPerKm;
    e.vx = v[4] * kMetresPerKm;
    e.ax = v[5] * kMetresPerKm;
    // Values are clamped before narrowing, so an out-of-range entry cannot wrap around.
    e.Bn = uint8_t(std::clamp(v[6], 0.0, 255.0));
    e.py = v[7] * kMetresPerKm;
    e.vy = v[8] * kMetresPerKm;
    e.ay = v[9] * kMetresPerKm;
    e.H = int32_t(std::clamp(v[10], -100.0, 100.0));
    e.pz = v[11] * kMetresPerKm;
    e.vz = v[12] * kMetresPerKm;
    e.az = v[13] * kMetresPerKm;
    e.En = uint8_t(std::clamp(v[14], 0.0, 255.0));
    e.n = uint8_t(record.prn);
    // e.IODE counts 900-second steps of e.tb, kept to 7 bits: a tb of 5400 gives 6.
    e.IODE = uint8_t((e.tb / 900) & 0x7f);
    e.recordPresent = 1;
    e.valid = e.Bn == 0 ? 1 : 0;
    // The week and the seconds into it are split from the GPS reference time, not from the UTC
    // record time.
    const double week = std::floor(glonass.referenceGpsSeconds / kWeekSeconds);
    e.week = uint16_t(week);
    e.tow = glonass.referenceGpsSeconds - week * kWeekSeconds;
    data_.glonass.push_back(glonass);
}

// Blank lines between records are skipped. A failed record stops the loop, and any error_ set
// along the way makes the whole read fail.
bool NavigationFile::Read(std::string& error) {
    if (!ReadHeader()) {
        error = error_;
        return false;
    }
    NextLine();
    while (haveLine_) {
        if (IsBlank(line_)) {
            NextLine();
            continue;
        }
        if (!ReadRecord()) break;
    }
    if (!error_.empty()) {
        error = error_;
        return false;
    }
    return true;
}

}  // namespace

// RinexTextSource::Open reports its own failure in error. Records are appended to data as they are
// read, so a later failure leaves the earlier ones in place.
bool ReadRinexNavigation(const std::string& path, RinexNavigationData& data, std::string& error) {
    std::unique_ptr<RinexTextSource> source = RinexTextSource::Open(path, error);
    if (!source) return false;
    return NavigationFile(*source, data).Read(error);
}
