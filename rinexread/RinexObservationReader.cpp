/*
 * Reads a RINEX observation file one epoch at a time, through a line input that is either the text
 * source itself or, when the first line carries the Compact RINEX label, a CompactRinexLines
 * decoder built over that source. Open creates the source and has the reader parse the header:
 * version, file system, observation types, time system, leap seconds and GLONASS frequency
 * numbers. Each Next call then goes to the RINEX 2 or RINEX 3 epoch parser, chosen from the
 * version. Both parsers fill a satellite's signals through BeginSatellite, ReadValues and
 * EndSatellite, which share current_ as the start of that satellite's block. The first failure is
 * latched in failed_ and error_, and from then on Next returns false.
 */
#include "rinexread/RinexObservationReader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "rinexread/CompactRinexLines.h"
#include "rinexread/RinexFields.h"
#include "rinexread/RinexObsColumns.h"
#include "rinexread/RinexObservationTypes.h"
#include "rinexread/RinexTextSource.h"
#include "rinexread/RinexTime.h"

namespace {

// The satellite count field is three columns wide, so this is the largest count it can hold.
constexpr int kMaxSatellitesInEpoch = 999;
// A RINEX 2 header has one type list, and it is published under the file's own letter only, or
// under all four of these when the file is mixed ('M').
constexpr char kRinex2Systems[] = {'G', 'R', 'E', 'S'};

struct SatelliteId {
    char system = 'G';
    int prn = 0;
};

class RinexObservationFileReader : public RinexObservationReader {
  public:
    // input_ starts as the raw source; ReadHeader points it at the Compact RINEX decoder when one
    // is needed, while source_ keeps owning the file.
    explicit RinexObservationFileReader(std::unique_ptr<RinexTextSource> source) : source_(std::move(source)) {
        input_ = source_.get();
    }

    bool ReadHeader(std::string& error);
    const RinexObservationHeader& Header() const override { return header_; }
    bool Next(RinexObservationEpoch& epoch) override;
    const std::string& Error() const override { return error_; }

  private:
    bool NextLine(std::string_view& line);
    bool Fail(const std::string& reason);
    bool FailAt(long line, const std::string& reason);
    bool ApplyHeaderLine(std::string_view line);
    bool ReadTypesLine(std::string_view line, std::string_view label);
    void PublishSignalCodes();
    bool ReadCalendar(std::string_view line, bool rinex2, RinexEpochCalendar& time);
    bool ReadEventRecords(int count);
    bool ReadSatelliteId(std::string_view text, SatelliteId& id);
    bool ReadValues(std::string_view line, size_t first, size_t count, size_t typeOffset,
                    const SystemObservationTypes& types);
    void BeginSatellite(const SatelliteId& id, const SystemObservationTypes& types, RinexObservationEpoch& epoch);
    void EndSatellite(RinexObservationEpoch& epoch);
    bool NextRinex2(RinexObservationEpoch& epoch);
    bool NextRinex3(RinexObservationEpoch& epoch);
    bool SkipLines(long count);
    const SystemObservationTypes* TypesOf(char system) const;

    std::unique_ptr<RinexTextSource> source_;
    // Built over *source_; because it is declared after source_, it is destroyed before it.
    std::unique_ptr<CompactRinexLines> compact_;
    RinexLineInput* input_ = nullptr;
    RinexObservationHeader header_;
    std::string error_;
    bool rinex2_ = true;
    bool failed_ = false;
    RinexTimeSystem timeSystem_ = RinexTimeSystem::Gps;
    // Stays -1 unless a LEAP SECONDS line gives a value from 0 to 99; it is passed unchanged to
    // ToGpsSeconds.
    int leapSeconds_ = -1;
    // Time of the last timed epoch, given to event epochs whose line leaves the time blank.
    double lastGpsSeconds_ = 0;

    // RINEX 2: one list for every system; RINEX 3: one per system letter.
    SystemObservationTypes rinex2Types_;
    // Indexed by the system letter's byte value, so 128 entries cover ASCII; an entry with no
    // types means the header gave none for that letter.
    std::array<SystemObservationTypes, 128> rinex3Types_;
    char typesSystem_ = ' ';  // the system whose list a continuation line extends
    // Count from the first line of the current type list; continuation lines add types until it is
    // reached.
    size_t typesExpected_ = 0;

    // Kept as a member so its storage is reused from one RINEX 2 epoch to the next.
    std::vector<SatelliteId> satellites_;
    RinexObservedSignal* current_ = nullptr;  // the satellite's first signal in the epoch
};

// Returns false both at the end and on an input error, but only an error records a failure, so
// callers use failed_ to tell the two apart.
bool RinexObservationFileReader::NextLine(std::string_view& line) {
    if (input_->Next(line)) return true;
    if (!input_->Error().empty()) Fail(input_->Error());
    return false;
}

// Only the first reason is kept. Returning false lets callers write return Fail(...).
bool RinexObservationFileReader::Fail(const std::string& reason) {
    if (!failed_) error_ = reason;
    failed_ = true;
    return false;
}

bool RinexObservationFileReader::FailAt(long line, const std::string& reason) {
    return Fail("line " + std::to_string(line) + ": " + reason);
}

// RINEX 2 files share one list. For RINEX 3 it returns null for bytes past 127 or for systems
// without types, and callers then skip those satellites.
const SystemObservationTypes* RinexObservationFileReader::TypesOf(char system) const {
    if (rinex2_) return &rinex2Types_;
    const unsigned char index = static_cast<unsigned char>(system);
    if (index >= rinex3Types_.size() || rinex3Types_[index].types.empty()) return nullptr;
    return &rinex3Types_[index];
}

// RINEX 2 layout: count in columns 0-5, then up to 9 types, each 2 wide, starting every 6 columns
// from column 10. RINEX 3 layout: system letter in column 0, count in columns 3-5, then up to 13
// types, each 3 wide, every 4 columns from column 7; a blank column 0 continues typesSystem_'s
// list. Example: "G   18 C1C ..." takes 13 types, and the next line with a blank letter takes the
// other 5.
bool RinexObservationFileReader::ReadTypesLine(std::string_view line, std::string_view label) {
    const long at = input_->LineNumber();
    SystemObservationTypes* types = nullptr;
    size_t first = 0;
    size_t perLine = 0;
    std::string_view countField;
    if (label == "# / TYPES OF OBSERV") {
        countField = FieldAt(line, 0, 6);
        types = &rinex2Types_;
        first = 10;
        perLine = 9;
    } else {
        const char system = line.empty() ? ' ' : line[0];
        if (system != ' ') {
            if (static_cast<unsigned char>(system) >= rinex3Types_.size()) return FailAt(at, "bad system letter");
            typesSystem_ = system;
            countField = FieldAt(line, 3, 3);
        }
        if (typesSystem_ == ' ') return FailAt(at, "observation types continued before they begin");
        types = &rinex3Types_[static_cast<unsigned char>(typesSystem_)];
        first = 7;
        perLine = 13;
    }
    // A non-blank count starts a new list, so a repeated line for the same system replaces its
    // types rather than appending to them.
    if (!IsBlank(countField)) {
        int count = 0;
        if (ReadInt(countField, count) != FieldRead::Value || count < 0 || count > 999)
            return FailAt(at, "bad number of observation types");
        types->types.clear();
        typesExpected_ = size_t(count);
    }
    // The widths follow rinex2_ while the layout follows the label; ApplyHeaderLine passes only
    // the version's own label, so the two agree.
    const size_t width = rinex2_ ? 6 : 4;
    const size_t typeWidth = rinex2_ ? 2 : 3;
    // Stops at the end of the line's slots, at the expected count, or at the first blank type, so
    // types beyond the count are ignored.
    for (size_t i = 0; i < perLine && types->types.size() < typesExpected_; ++i) {
        std::string_view type = FieldAt(line, first + i * width, typeWidth);
        if (IsBlank(type)) break;
        types->types.emplace_back(type);
    }
    // Slots, codes and the published signal codes are rebuilt after every line, so they are
    // complete whenever the list ends, however many lines it takes.
    ResolveObservationTypes(*types, rinex2_);
    PublishSignalCodes();
    return true;
}

// Rebuilds header_.signalCodes from scratch. RINEX 3 systems come out in ascending letter order,
// not in the header's order.
void RinexObservationFileReader::PublishSignalCodes() {
    header_.signalCodes.clear();
    if (rinex2_) {
        for (char system : kRinex2Systems) {
            if (header_.fileSystem == system || header_.fileSystem == 'M')
                header_.signalCodes.emplace_back(system, rinex2Types_.codes);
        }
        return;
    }
    for (size_t system = 0; system < rinex3Types_.size(); ++system) {
        if (!rinex3Types_[system].types.empty())
            header_.signalCodes.emplace_back(char(system), rinex3Types_[system].codes);
    }
}

// Also applied to event records inside the data, so those lines can change types, leap seconds or
// other header state later on. Unknown labels are ignored; a line fails only when its types,
// position, time system or GLONASS fields are malformed.
bool RinexObservationFileReader::ApplyHeaderLine(std::string_view line) {
    const std::string_view label = HeaderLabel(line);
    const long at = input_->LineNumber();
    // Each version's own list of types; the other's label is read over.
    if (label == (rinex2_ ? "# / TYPES OF OBSERV" : "SYS / # / OBS TYPES")) return ReadTypesLine(line, label);
    if (label == "MARKER NAME") {
        // Trailing spaces of the 60-column field are trimmed.
        std::string_view name = FieldAt(line, 0, 60);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        header_.markerName = std::string(name);
    } else if (label == "INTERVAL") {
        double interval = 0;
        // An unreadable or non-positive interval leaves intervalS unset without failing.
        if (ReadNumber(FieldAt(line, 0, 10), interval) == FieldRead::Value && interval > 0)
            header_.intervalS = interval;
    } else if (label == "APPROX POSITION XYZ") {
        std::array<double, 3> xyz{};
        for (size_t i = 0; i < 3; ++i) {
            if (ReadNumber(FieldAt(line, i * 14, 14), xyz[i]) != FieldRead::Value)
                return FailAt(at, "bad approximate position");
        }
        header_.approxPositionXyzM = xyz;
    } else if (label == "TIME OF FIRST OBS") {
        // Columns 48-50; when blank, the default that ReadHeader derived from the file's system
        // letter stays.
        std::string_view system = FieldAt(line, 48, 3);
        if (!IsBlank(system)) {
            if (!ParseTimeSystem(system, timeSystem_)) return FailAt(at, "unknown time system");
            header_.timeSystem = std::string(system);
        }
    } else if (label == "GLONASS SLOT / FRQ #") {
        // Up to 8 pairs on a line, 7 columns apart: satellite at 4+7i and number at 8+7i; for i=1
        // that is columns 11-13 ("R05") and 15-16. A blank satellite ends the line, and numbers
        // must lie in -7..13.
        for (size_t i = 0; i < 8; ++i) {
            const std::string_view satellite = FieldAt(line, 4 + 7 * i, 3);
            if (IsBlank(satellite)) break;
            int slot = 0;
            int number = 0;
            if (satellite[0] != 'R' || ReadInt(satellite.substr(1), slot) != FieldRead::Value ||
                ReadInt(FieldAt(line, 8 + 7 * i, 2), number) != FieldRead::Value || number < -7 || number > 13)
                return FailAt(at, "bad GLONASS slot or frequency number");
            // A later line for the same slot overwrites the earlier number.
            header_.glonassFrequencyNumbers[slot] = number;
        }
    } else if (label == "LEAP SECONDS") {
        int leap = 0;
        // Unreadable values, or values outside 0-99, are ignored, which keeps the previous value.
        if (ReadInt(FieldAt(line, 0, 6), leap) == FieldRead::Value && leap >= 0 && leap < 100) leapSeconds_ = leap;
    }
    return true;
}

// A Compact RINEX first line switches input_ to the decoder. The next line must be RINEX VERSION /
// TYPE, with a version from 2 up to but not including 5 and an 'O' in column 20. Lines are then
// applied until END OF HEADER. Every failure copies its reason into error, because Open returns no
// reader to ask.
bool RinexObservationFileReader::ReadHeader(std::string& error) {
    std::string_view line;
    if (!NextLine(line)) {
        // Reaching the end without an input error means the file has no lines, which is reported
        // as such.
        error = failed_ ? error_ : "line 1: the file is empty";
        return false;
    }
    if (HeaderLabel(line) == "CRINEX VERS   / TYPE") {
        compact_ = std::make_unique<CompactRinexLines>(*source_);
        if (!compact_->Begin(line)) {
            error = compact_->Error();
            return false;
        }
        // From here on, every line comes through the decoder.
        input_ = compact_.get();
        if (!NextLine(line)) {
            error = failed_ ? error_ : "line " + std::to_string(input_->LineNumber()) + ": no RINEX header";
            return false;
        }
    }
    const long first = input_->LineNumber();
    if (HeaderLabel(line) != "RINEX VERSION / TYPE") {
        error = "line " + std::to_string(first) + ": not a RINEX file (no RINEX VERSION / TYPE)";
        return false;
    }
    if (ReadNumber(FieldAt(line, 0, 9), header_.version) != FieldRead::Value || header_.version < 2 ||
        header_.version >= 5) {
        error = "line " + std::to_string(first) + ": unknown RINEX version";
        return false;
    }
    if (FieldAt(line, 20, 1) != "O") {
        error = "line " + std::to_string(first) + ": not an observation file";
        return false;
    }
    // Versions 2.x use the RINEX 2 layouts; 3.x and 4.x use the RINEX 3 ones.
    rinex2_ = header_.version < 3;
    const std::string_view system = FieldAt(line, 40, 1);
    // A blank system column counts as GPS.
    header_.fileSystem = IsBlank(system) ? 'G' : system[0];
    timeSystem_ = DefaultTimeSystem(header_.fileSystem);
    static constexpr const char* kNames[] = {"GPS", "GLO", "GAL", "BDT", "QZS", "IRN"};
    // Indexes by the enum's position, so this table's order must match RinexTimeSystem's.
    header_.timeSystem = kNames[int(timeSystem_)];
    // The decoder is given the version once it is known, and it can refuse it.
    if (compact_ && !compact_->SetRinexVersion(header_.version)) {
        error = compact_->Error();
        return false;
    }

    while (true) {
        if (!NextLine(line)) {
            error = failed_ ? error_
                            : "line " + std::to_string(input_->LineNumber() + 1) + ": the header has no END OF HEADER";
            return false;
        }
        if (HeaderLabel(line) == "END OF HEADER") break;
        if (!ApplyHeaderLine(line)) {
            error = error_;
            return false;
        }
    }
    return true;
}

// RINEX 2 has a 2-digit year at column 1, RINEX 3 a 4-digit year at column 2; month, day, hour and
// minute follow in 3-column fields, then the seconds in 11 columns. RINEX 3 example: year 2-5,
// month 6-8, day 9-11, hour 12-14, minute 15-17, seconds 18-28. It records no failure itself;
// callers decide whether a missing time is allowed.
bool RinexObservationFileReader::ReadCalendar(std::string_view line, bool rinex2, RinexEpochCalendar& time) {
    int year = 0;
    const size_t yearAt = rinex2 ? 1 : 2;
    const size_t yearWidth = rinex2 ? 2 : 4;
    const size_t rest = yearAt + yearWidth;
    if (ReadInt(FieldAt(line, yearAt, yearWidth), year) != FieldRead::Value ||
        ReadInt(FieldAt(line, rest, 3), time.month) != FieldRead::Value ||
        ReadInt(FieldAt(line, rest + 3, 3), time.day) != FieldRead::Value ||
        ReadInt(FieldAt(line, rest + 6, 3), time.hour) != FieldRead::Value ||
        ReadInt(FieldAt(line, rest + 9, 3), time.minute) != FieldRead::Value ||
        ReadNumber(FieldAt(line, rest + 12, 11), time.second) != FieldRead::Value)
        return false;
    time.year = rinex2 ? FourDigitYear(year) : year;
    return IsValidCalendar(time);
}

// Event records use the header's line format and go through ApplyHeaderLine; the file ending
// before count lines is a failure.
bool RinexObservationFileReader::ReadEventRecords(int count) {
    std::string_view line;
    for (int i = 0; i < count; ++i) {
        if (!NextLine(line)) return failed_ || FailAt(input_->LineNumber() + 1, "the file ends inside an event");
        if (!ApplyHeaderLine(line)) return false;
    }
    return true;
}

// Reads over the lines of a cycle-slip record.
bool RinexObservationFileReader::SkipLines(long count) {
    std::string_view line;
    for (long i = 0; i < count; ++i) {
        if (!NextLine(line)) return failed_ || FailAt(input_->LineNumber() + 1, "the file ends inside an epoch");
    }
    return true;
}

// Reads three characters: a system letter, where blank means the file's system or 'G' for a mixed
// file, then a PRN whose tens digit may be blank. Example: " 12" in a GLONASS ('R') file gives
// R12, and "E 7" gives E7.
bool RinexObservationFileReader::ReadSatelliteId(std::string_view text, SatelliteId& id) {
    if (text.size() < 3) return FailAt(input_->LineNumber(), "satellite list shorter than its count");
    id.system = text[0] == ' ' ? (header_.fileSystem == 'M' ? 'G' : header_.fileSystem) : text[0];
    const char tens = text[1] == ' ' ? '0' : text[1];
    if (tens < '0' || tens > '9' || text[2] < '0' || text[2] > '9' || id.system < 'A' || id.system > 'Z')
        return FailAt(input_->LineNumber(), "bad satellite '" + std::string(text) + "'");
    id.prn = (tens - '0') * 10 + (text[2] - '0');
    return true;
}

// Appends one empty signal per code of the system; code[2] stays NUL from the
// value-initialization. current_ is taken only after the resize, because a resize can move the
// vector's storage, and ReadValues writes through current_[slot.signal].
void RinexObservationFileReader::BeginSatellite(const SatelliteId& id, const SystemObservationTypes& types,
                                                RinexObservationEpoch& epoch) {
    const size_t base = epoch.signals.size();
    epoch.signals.resize(base + types.codes.size());
    for (size_t i = 0; i < types.codes.size(); ++i) {
        RinexObservedSignal& signal = epoch.signals[base + i];
        signal = RinexObservedSignal{};
        signal.system = id.system;
        signal.prn = id.prn;
        signal.code[0] = types.codes[i][0];
        signal.code[1] = types.codes[i][1];
    }
    current_ = epoch.signals.data() + base;
}

// Compacts the satellite's block in place and truncates the vector. This relies on the block being
// at the vector's end, which holds because it runs before the next BeginSatellite. Example: codes
// 1C, 2W and 2X with values only for 1C and 2X leave a block of 2.
void RinexObservationFileReader::EndSatellite(RinexObservationEpoch& epoch) {
    // Signals without a value leave the epoch.
    const size_t base = size_t(current_ - epoch.signals.data());
    size_t kept = base;
    for (size_t i = base; i < epoch.signals.size(); ++i) {
        const RinexObservedSignal& signal = epoch.signals[i];
        // lli and strength on their own do not keep a signal.
        if (!signal.pseudorangeM && !signal.phaseCycles && !signal.dopplerHz && !signal.cn0DbHz) continue;
        if (kept != i) epoch.signals[kept] = signal;
        ++kept;
    }
    epoch.signals.resize(kept);
}

// Reads count fields of kObsFieldWidth columns from column first: the value in kObsValueWidth
// columns, the LLI digit at +14 and the strength digit at +15. typeOffset maps field k to its type
// index, because RINEX 2 spreads a satellite's types over several lines. A line ending early
// leaves the remaining values missing, and a blank value skips its flags too.
bool RinexObservationFileReader::ReadValues(std::string_view line, size_t first, size_t count, size_t typeOffset,
                                            const SystemObservationTypes& types) {
    for (size_t k = 0; k < count; ++k) {
        const size_t column = first + k * kObsFieldWidth;
        if (column >= line.size()) break;
        double value = 0;
        const FieldRead read = ReadNumber(FieldAt(line, column, kObsValueWidth), value);
        if (read == FieldRead::Blank) continue;
        if (read == FieldRead::Bad)
            return FailAt(input_->LineNumber(), "bad number in column " + std::to_string(column + 1));
        int lli = 0;
        int strength = 0;
        const std::string_view lliField = FieldAt(line, column + 14, 1);
        const std::string_view strengthField = FieldAt(line, column + 15, 1);
        if (ReadInt(lliField, lli) == FieldRead::Bad || ReadInt(strengthField, strength) == FieldRead::Bad)
            return FailAt(input_->LineNumber(), "bad flag in column " + std::to_string(column + 15));
        // A type with no code has kind None; its value is still checked for bad text but then
        // dropped.
        const ObservationSlot& slot = types.slots[typeOffset + k];
        RinexObservedSignal& signal = current_[slot.signal];
        switch (slot.kind) {
            case ObservationKind::Pseudorange:
                signal.pseudorangeM = value;
                // Code fills strength only while it is unset, and a nonzero phase strength
                // overwrites it, so the phase's digit wins in either order.
                if (signal.strength == 0) signal.strength = strength;
                break;
            case ObservationKind::Phase:
                signal.phaseCycles = value;
                signal.lli = lli;
                if (strength != 0) signal.strength = strength;
                break;
            case ObservationKind::Doppler: signal.dopplerHz = value; break;
            case ObservationKind::Strength: signal.cn0DbHz = value; break;
            case ObservationKind::None: break;
        }
    }
    return true;
}

// Epoch line: flag at kRinex2FlagColumn, satellite count in columns 29-31, time, clock at
// kRinex2ClockColumn, and 3-column satellite IDs from kRinex2EpochHead, kSatellitesPerRinex2Line
// per line, continued on following lines. Each satellite then takes ceil(types /
// kValuesPerRinex2Line) lines. The loop repeats only after a skipped cycle-slip record.
bool RinexObservationFileReader::NextRinex2(RinexObservationEpoch& epoch) {
    std::string_view line;
    while (true) {
        // Blank lines between epochs are read over.
        do {
            if (!NextLine(line)) return false;
        } while (IsBlank(line));
        const long epochLine = input_->LineNumber();
        int flag = 0;
        int count = 0;
        if (ReadInt(FieldAt(line, kRinex2FlagColumn, 1), flag) == FieldRead::Bad || flag < 0 || flag > 6)
            return FailAt(epochLine, "bad epoch flag");
        if (ReadInt(FieldAt(line, 29, 3), count) == FieldRead::Bad || count < 0 || count > kMaxSatellitesInEpoch)
            return FailAt(epochLine, "bad number of satellites");
        RinexEpochCalendar time;
        const bool timed = ReadCalendar(line, true, time);
        // For events 2-5 the count is the number of header records, not satellites. Blank time
        // columns 0-25 reuse the last epoch's time; the epoch has no signals and no clock.
        if (flag >= 2 && flag <= 5) {
            epoch.flag = flag;
            epoch.signals.clear();
            epoch.clockOffsetS.reset();
            if (timed) lastGpsSeconds_ = ToGpsSeconds(SecondsSinceGpsEpoch(time), timeSystem_, leapSeconds_);
            else if (!IsBlank(FieldAt(line, 0, 26))) return FailAt(epochLine, "bad epoch time");
            epoch.gpsSeconds = lastGpsSeconds_;
            return ReadEventRecords(count);
        }
        if (!timed) return FailAt(epochLine, "bad epoch time");
        const double gpsSeconds = ToGpsSeconds(SecondsSinceGpsEpoch(time), timeSystem_, leapSeconds_);
        std::optional<double> clock;
        double clockValue = 0;
        const FieldRead clockRead = ReadNumber(FieldAt(line, kRinex2ClockColumn, 12), clockValue);
        if (clockRead == FieldRead::Bad) return FailAt(epochLine, "bad receiver clock offset");
        if (clockRead == FieldRead::Value) clock = clockValue;

        // The whole satellite list comes before any data line, so it is read first.
        satellites_.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            // Every kSatellitesPerRinex2Line-th satellite after the first begins a continuation
            // line.
            const int column = i % kSatellitesPerRinex2Line;
            if (i > 0 && column == 0 && !NextLine(line))
                return failed_ || FailAt(input_->LineNumber() + 1, "the file ends inside an epoch");
            if (!ReadSatelliteId(FieldAt(line, kRinex2EpochHead + size_t(column) * 3, 3), satellites_[size_t(i)])) return false;
        }
        const size_t typeCount = rinex2Types_.types.size();
        // Rounds up so that a partly filled last line is counted.
        const long linesPerSatellite = long((typeCount + kValuesPerRinex2Line - 1) / kValuesPerRinex2Line);
        if (count > 0 && typeCount == 0) return FailAt(epochLine, "observations without observation types");
        // Cycle-slip records have the data layout and are skipped whole, but only after their time
        // and satellite list have passed the checks.
        if (flag == 6) {
            if (!SkipLines(linesPerSatellite * count)) return false;
            continue;
        }

        // The epoch is overwritten only once the whole satellite list has been read without fault.
        epoch.flag = flag;
        epoch.gpsSeconds = gpsSeconds;
        epoch.clockOffsetS = clock;
        epoch.signals.clear();
        lastGpsSeconds_ = gpsSeconds;
        for (const SatelliteId& id : satellites_) {
            BeginSatellite(id, rinex2Types_, epoch);
            for (size_t first = 0; first < typeCount; first += kValuesPerRinex2Line) {
                if (!NextLine(line)) return failed_ || FailAt(input_->LineNumber() + 1, "the file ends inside an epoch");
                // The last line of a satellite holds only the remainder of the types.
                const size_t inLine = std::min<size_t>(kValuesPerRinex2Line, typeCount - first);
                if (!ReadValues(line, 0, inLine, first, rinex2Types_)) return false;
            }
            EndSatellite(epoch);
        }
        return true;
    }
}

// Epoch line: '>' in column 0, flag at kRinex3FlagColumn, count in columns 32-34, and clock in 15
// columns from kRinex3EpochHead. Each satellite then has one line: ID in columns 0-2 and values
// from column 3.
bool RinexObservationFileReader::NextRinex3(RinexObservationEpoch& epoch) {
    std::string_view line;
    while (true) {
        do {
            if (!NextLine(line)) return false;
        } while (IsBlank(line));
        const long epochLine = input_->LineNumber();
        if (line[0] != '>') return FailAt(epochLine, "an epoch line does not begin with '>'");
        int flag = 0;
        int count = 0;
        if (ReadInt(FieldAt(line, kRinex3FlagColumn, 1), flag) == FieldRead::Bad || flag < 0 || flag > 6)
            return FailAt(epochLine, "bad epoch flag");
        if (ReadInt(FieldAt(line, 32, 3), count) == FieldRead::Bad || count < 0 || count > kMaxSatellitesInEpoch)
            return FailAt(epochLine, "bad number of satellites");
        RinexEpochCalendar time;
        const bool timed = ReadCalendar(line, false, time);
        if (flag >= 2 && flag <= 5) {
            epoch.flag = flag;
            epoch.signals.clear();
            epoch.clockOffsetS.reset();
            if (timed) lastGpsSeconds_ = ToGpsSeconds(SecondsSinceGpsEpoch(time), timeSystem_, leapSeconds_);
            else if (!IsBlank(FieldAt(line, 1, 28))) return FailAt(epochLine, "bad epoch time");
            epoch.gpsSeconds = lastGpsSeconds_;
            return ReadEventRecords(count);
        }
        if (!timed) return FailAt(epochLine, "bad epoch time");
        // A cycle-slip record has one line per satellite.
        if (flag == 6) {
            if (!SkipLines(count)) return false;
            continue;
        }
        double clockValue = 0;
        const FieldRead clockRead = ReadNumber(FieldAt(line, kRinex3EpochHead, 15), clockValue);
        if (clockRead == FieldRead::Bad) return FailAt(epochLine, "bad receiver clock offset");
        epoch.flag = flag;
        epoch.gpsSeconds = ToGpsSeconds(SecondsSinceGpsEpoch(time), timeSystem_, leapSeconds_);
        // Reset first so that a blank clock field does not keep the previous epoch's value.
        epoch.clockOffsetS.reset();
        if (clockRead == FieldRead::Value) epoch.clockOffsetS = clockValue;
        epoch.signals.clear();
        lastGpsSeconds_ = epoch.gpsSeconds;
        for (int i = 0; i < count; ++i) {
            if (!NextLine(line)) return failed_ || FailAt(input_->LineNumber() + 1, "the file ends inside an epoch");
            SatelliteId id;
            if (!ReadSatelliteId(FieldAt(line, 0, 3), id)) return false;
            const SystemObservationTypes* types = TypesOf(id.system);
            if (types == nullptr) continue;  // a system the header gives no types for
            BeginSatellite(id, *types, epoch);
            // Reads as many fields as the system has types; a shorter line leaves the trailing
            // values missing.
            if (!ReadValues(line, 3, types->types.size(), 0, *types)) return false;
            EndSatellite(epoch);
        }
        return true;
    }
}

bool RinexObservationFileReader::Next(RinexObservationEpoch& epoch) {
    // Once a failure is latched, nothing more is read.
    if (failed_) return false;
    return rinex2_ ? NextRinex2(epoch) : NextRinex3(epoch);
}

}  // namespace

// Returns null with error set when the file cannot be opened or its header fails. Otherwise the
// reader is positioned after END OF HEADER.
std::unique_ptr<RinexObservationReader> RinexObservationReader::Open(const std::string& path, std::string& error) {
    std::unique_ptr<RinexTextSource> source = RinexTextSource::Open(path, error);
    if (!source) return nullptr;
    auto reader = std::make_unique<RinexObservationFileReader>(std::move(source));
    if (!reader->ReadHeader(error)) return nullptr;
    return reader;
}
