/*
 * Turns a Compact RINEX stream of version 1.0 or 3.0 back into RINEX observation lines, one line
 * per call to Next. Begin checks the version and the program line, and SetRinexVersion checks that
 * the inner RINEX version matches. Next then passes header lines through, noting the number of
 * observation types per system, and after END OF HEADER decodes one epoch at a time into the
 * reused output_ lines and hands them out in order. Each satellite, indexed by system letter and
 * number, keeps its difference series and flag text across consecutive epochs. The first error is
 * kept in error_ and stops all further output.
 */
#include "rinexread/CompactRinexLines.h"

#include <algorithm>
#include <limits>

#include "rinexread/RinexFields.h"
#include "rinexread/RinexObsColumns.h"

namespace {

// Largest order n allowed in an "n&value" arc start.
constexpr int kMaxArcOrder = 9;
// 26 system letters times the numbers 00 to 99 gives 2600 satellite slots.
constexpr size_t kSystems = 26;
constexpr size_t kNumbers = 100;

// Characters that changed replace the reference's; '&' stands for a blank, a blank for no change.
void ApplyDifference(std::string_view difference, std::string& text) {
    // The text grows with blanks to the difference's length; characters past the difference keep
    // their old value. Example: text "G01G02" with difference " &  5" becomes "G 1G52".
    if (text.size() < difference.size()) text.resize(difference.size(), ' ');
    for (size_t i = 0; i < difference.size(); ++i) {
        if (difference[i] == '&') text[i] = ' ';
        else if (difference[i] != ' ') text[i] = difference[i];
    }
}

// units of the last of decimals digits, right-aligned in width columns.
void AppendFixed(std::string& out, int64_t units, int decimals, size_t width) {
    // Digits are built in reverse (fractional digits, point, at least one integer digit, sign) and
    // then appended backwards after left padding; a wider number is not cut. Example: units -1234,
    // decimals 3, width 8 gives "  -1.234". A 64-bit value has at most 20 digits, so with the
    // point and sign the buffer needs at most 22 characters.
    char digits[32];
    size_t length = 0;
    const bool negative = units < 0;
    // Negating in unsigned arithmetic gives the magnitude of the most negative int64_t without
    // overflow.
    uint64_t magnitude = negative ? 0 - uint64_t(units) : uint64_t(units);
    for (int i = 0; i < decimals; ++i) {
        digits[length++] = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    digits[length++] = '.';
    do {
        digits[length++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits[length++] = '-';
    if (length < width) out.append(width - length, ' ');
    while (length > 0) out.push_back(digits[--length]);
}

// Beyond what ReadInteger refuses, empty text and text with a leading or trailing blank are
// rejected, so " 5" and "5 " are not values.
bool ParseInteger(std::string_view text, int64_t& value) {
    int64_t parsed = 0;
    if (ReadInteger(text, parsed) != FieldRead::Value || text.empty() || text.front() == ' ' || text.back() == ' ')
        return false;
    value = parsed;
    return true;
}

}  // namespace

// Only the first error is kept, prefixed with the current line number; returning false lets
// callers write return Fail(...).
bool CompactRinexLines::Fail(const std::string& reason) {
    if (error_.empty()) error_ = "line " + std::to_string(source_.LineNumber()) + ": " + reason;
    return false;
}

// For lines that must exist: the source's own error is kept first, and otherwise the end of the
// file is reported at the line after the last one read, naming the part being read.
bool CompactRinexLines::SourceLine(std::string_view& line, const char* where) {
    if (source_.Next(line)) return true;
    if (!source_.Error().empty()) {
        error_ = source_.Error();
        return false;
    }
    error_ = "line " + std::to_string(source_.LineNumber() + 1) + ": the file ends inside " + where;
    return false;
}

// The version is read from columns 0 to 19 with blanks trimmed at both ends.
bool CompactRinexLines::Begin(std::string_view firstLine) {
    std::string_view version = FieldAt(firstLine, 0, 20);
    while (!version.empty() && version.back() == ' ') version.remove_suffix(1);
    while (!version.empty() && version.front() == ' ') version.remove_prefix(1);
    if (version != "1.0" && version != "3.0") return Fail("unknown Compact RINEX version '" + std::string(version) + "'");
    v3_ = version == "3.0";
    std::string_view line;
    if (!SourceLine(line, "the header")) return false;
    if (HeaderLabel(line) != "CRINEX PROG / DATE") return Fail("no CRINEX PROG / DATE line");
    satellites_.resize(kSystems * kNumbers);
    return true;
}

bool CompactRinexLines::SetRinexVersion(double version) {
    if ((version >= 3) != v3_) return Fail("Compact RINEX version does not go with the RINEX version inside");
    return true;
}

// RINEX 2 counts go under the key ' ' and serve every system; RINEX 3 counts go under the system
// letter in column 0, with the count in columns 3 to 5. Continuation lines start with a blank and
// are skipped, and an unreadable or negative count leaves the old one. It also runs on event
// records, so type counts changed inside the data take effect.
void CompactRinexLines::NoteTypes(std::string_view line) {
    const std::string_view label = HeaderLabel(line);
    int count = 0;
    if (label == "# / TYPES OF OBSERV") {
        if (ReadInt(FieldAt(line, 0, 6), count) == FieldRead::Value && count >= 0) types_[' '] = count;
    } else if (label == "SYS / # / OBS TYPES" && !line.empty() && line[0] != ' ') {
        const unsigned char system = static_cast<unsigned char>(line[0]);
        if (system < 128 && ReadInt(FieldAt(line, 3, 3), count) == FieldRead::Value && count >= 0) types_[system] = count;
    }
}

// Version 1.0 ignores the system letter and uses the single count under ' '; characters at or
// above 128 give 0.
int CompactRinexLines::TypesOf(char system) const {
    const unsigned char index = static_cast<unsigned char>(v3_ ? system : ' ');
    return index < 128 ? types_[index] : 0;
}

// Strings in output_ are reused to keep their capacity across epochs. Growing output_ can
// invalidate references from earlier calls, so each line is finished before the next Emit.
std::string& CompactRinexLines::Emit() {
    if (outputCount_ == output_.size()) output_.emplace_back();
    std::string& line = output_[outputCount_++];
    line.clear();
    return line;
}

// A blank system means 'G' and a blank tens digit means 0. Example: "E12" maps to slot 4*100+12 =
// 412, and "  7" to G07, slot 607; anything outside A to Z and 00 to 99 gives null.
CompactRinexLines::Satellite* CompactRinexLines::SatelliteOf(std::string_view id) {
    const char system = id[0] == ' ' ? 'G' : id[0];
    const char tens = id[1] == ' ' ? '0' : id[1];
    if (system < 'A' || system > 'Z' || tens < '0' || tens > '9' || id[2] < '0' || id[2] > '9') return nullptr;
    return &satellites_[size_t(system - 'A') * kNumbers + size_t(tens - '0') * 10 + size_t(id[2] - '0')];
}

// "n&v" starts an arc of order n whose first value is v; any other token is the next highest-order
// difference of the running arc.
bool CompactRinexLines::TakeToken(std::string_view token, Series& series, int64_t& value) {
    const size_t amp = token.find('&');
    if (amp != std::string_view::npos) {
        int64_t order = 0;
        if (!ParseInteger(token.substr(0, amp), order) || order < 1 || order > kMaxArcOrder ||
            !ParseInteger(token.substr(amp + 1), value))
            return Fail("bad value '" + std::string(token) + "'");
        series.order = int(order);
        series.known = 1;
        series.values[0] = value;
        return true;
    }
    int64_t difference = 0;
    if (!ParseInteger(token, difference)) return Fail("bad value '" + std::string(token) + "'");
    if (series.known == 0) return Fail("a difference without the start of its arc");
    // Example: "3&100" sets known 1. Then "5" uses level 1, giving values[0]=105 and known 2. Then
    // "2" uses level 2, giving 7 and 112 and known 3. Then "1" uses level 3, giving 3, 10 and 122
    // and known 4. From then on known stays at order+1 and level stays 3.
    const int level = series.known < series.order ? series.known : series.order;
    // From the highest difference down to the value; wrapping arithmetic keeps a damaged file harmless.
    uint64_t running = uint64_t(difference);
    series.values[level] = difference;
    for (int i = level - 1; i >= 0; --i) {
        running += uint64_t(series.values[i]);
        series.values[i] = int64_t(running);
    }
    if (series.known <= series.order) ++series.known;
    value = series.values[0];
    return true;
}

bool CompactRinexLines::DecodeSatellite(std::string_view id, Satellite& satellite, bool known) {
    const int types = TypesOf(id[0]);
    if (types <= 0) return Fail("satellite " + std::string(id) + " of a system without observation types");
    const size_t count = size_t(types);
    // A satellite not seen in the previous epoch starts with fresh arcs and blank flags, two flag
    // characters per type.
    if (!known) {
        satellite.series.assign(count, Series{});
        satellite.flags.assign(2 * count, ' ');
    }
    satellite.series.resize(count);
    satellite.flags.resize(2 * count, ' ');
    values_.assign(count, 0);
    present_.assign(count, false);

    std::string_view line;
    if (!SourceLine(line, "an epoch")) return false;
    size_t at = 0;
    for (size_t k = 0; k < count; ++k) {
        // A line that ends before every type has a token leaves the rest missing; a missing value
        // resets its series, so its next value must start a new arc.
        if (at >= line.size()) {
            satellite.series[k] = Series{};
            continue;
        }
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view token = line.substr(at, end - at);
        at = end + 1;
        if (token.empty()) {
            satellite.series[k] = Series{};
            continue;
        }
        if (!TakeToken(token, satellite.series[k], values_[k])) return false;
        present_[k] = true;
    }
    // Whatever follows the last value token is a difference on the 2*count flag characters.
    if (at < line.size()) ApplyDifference(line.substr(at), satellite.flags);
    // Trimming drops flag characters past 2*count that a long difference added.
    satellite.flags.resize(2 * count, ' ');
    if (!v3_) {
        // Version 1.0 gives a blank value blank flags.
        for (size_t k = 0; k < count; ++k) {
            if (!present_[k]) satellite.flags.replace(2 * k, 2, "  ");
        }
    }

    // Each field is the value with three decimals in kObsValueWidth columns, or blanks when
    // missing, followed by its two flag characters.
    fields_.clear();
    for (size_t k = 0; k < count; ++k) {
        if (present_[k]) AppendFixed(fields_, values_[k], 3, kObsValueWidth);
        else fields_.append(kObsValueWidth, ' ');
        fields_.push_back(satellite.flags[2 * k]);
        fields_.push_back(satellite.flags[2 * k + 1]);
    }
    const size_t fieldWidth = kObsFieldWidth;
    if (v3_) {
        std::string& out = Emit();
        out.append(id);
        out.append(fields_);
    } else {
        // RINEX 2 wraps the fields; with five values per line, as RINEX 2 has, seven types give
        // lines of five and two fields.
        for (size_t k = 0; k < count; k += kValuesPerRinex2Line) {
            const size_t inLine = std::min(kValuesPerRinex2Line, count - k);
            Emit().assign(fields_, k * fieldWidth, inLine * fieldWidth);
        }
    }
    return true;
}

bool CompactRinexLines::DecodeEpoch() {
    std::string_view line;
    // Running out of lines here is the normal end of the data, so only a source error is recorded.
    if (!source_.Next(line)) {
        if (!source_.Error().empty()) error_ = source_.Error();
        return false;
    }
    // A whole epoch line starts with '>' in 3.0 and '&' in 1.0; any other line is a difference
    // against the previous epoch line.
    const bool whole = !line.empty() && line[0] == (v3_ ? '>' : '&');
    if (whole) {
        epoch_.assign(line);
        // A RINEX 2 epoch line starts with a blank where version 1.0 has its '&'.
        if (!v3_) epoch_[0] = ' ';
        ++epochIndex_;  // no satellite is known from before a whole epoch line
    } else {
        if (epoch_.empty()) return Fail("an epoch line's changes with no epoch line before");
        ApplyDifference(line, epoch_);
    }
    const size_t flagAt = v3_ ? kRinex3FlagColumn : kRinex2FlagColumn;
    const size_t head = v3_ ? kRinex3EpochHead : kRinex2EpochHead;
    int flag = 0;
    int count = 0;
    // The flag sits in one column at flagAt and the satellite count in the three after it; a field
    // read that is not Bad and gives no value leaves 0.
    if (ReadInt(FieldAt(epoch_, flagAt, 1), flag) == FieldRead::Bad || flag < 0 || flag > 6)
        return Fail("bad epoch flag");
    if (ReadInt(FieldAt(epoch_, flagAt + 1, 3), count) == FieldRead::Bad || count < 0)
        return Fail("bad number of satellites");

    // For flags 2 to 6 the count is the number of record lines that follow. epoch_ is cleared, so
    // the next epoch line must be whole.
    if (flag >= 2) {
        // An event or cycle-slip records: the lines as they stand; the next epoch line is whole.
        if (!whole) return Fail("an event line given as changes");
        Emit().assign(epoch_);
        epoch_.clear();
        for (int i = 0; i < count; ++i) {
            if (!SourceLine(line, "an event")) return false;
            Emit().assign(line);
            NoteTypes(line);
        }
        return true;
    }

    // An empty clock line means no clock and resets the clock arc; otherwise the line is one token
    // under the same arc rules.
    std::string_view clockLine;
    if (!SourceLine(clockLine, "an epoch")) return false;
    bool hasClock = false;
    int64_t clockUnits = 0;
    if (clockLine.empty()) {
        clock_ = Series{};
    } else {
        if (!TakeToken(clockLine, clock_, clockUnits)) return false;
        hasClock = true;
    }
    if (epoch_.size() < head) epoch_.resize(head, ' ');  // an epoch line without satellites may end early
    // The satellite list starts at head with three characters per satellite; for example 12
    // satellites need head+36 characters.
    if (epoch_.size() < head + 3 * size_t(count)) return Fail("satellite list shorter than its count");

    // Together with the increment for a whole line, this makes previous differ from every
    // satellite's lastEpoch after a whole epoch line, so no satellite carries arcs across it.
    const uint64_t previous = epochIndex_;
    ++epochIndex_;
    if (v3_) {
        std::string& out = Emit();
        out.assign(epoch_, 0, head);
        if (hasClock) AppendFixed(out, clockUnits, 12, 15);
    } else {
        // The loop always runs once, even for zero satellites; continuation lines carry a blank
        // head, and only the first line gets the clock, with 9 decimals in 12 columns.
        for (int first = 0; first == 0 || first < count; first += kSatellitesPerRinex2Line) {
            std::string& out = Emit();
            if (first == 0) out.assign(epoch_, 0, kRinex2EpochHead);
            else out.assign(kRinex2EpochHead, ' ');
            for (int i = first; i < count && i < first + kSatellitesPerRinex2Line; ++i)
                out.append(epoch_, head + 3 * size_t(i), 3);
            if (first == 0 && hasClock) {
                out.resize(kRinex2ClockColumn, ' ');
                AppendFixed(out, clockUnits, 9, 12);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        // The list is copied: decoding a satellite reads the next line.
        const std::string id = epoch_.substr(head + 3 * size_t(i), 3);
        Satellite* satellite = SatelliteOf(id);
        if (satellite == nullptr) return Fail("bad satellite '" + id + "'");
        // A satellite keeps its arcs and flags only if it was decoded in the epoch just before
        // this one.
        const bool known = satellite->lastEpoch == previous && previous != 0;
        satellite->lastEpoch = epochIndex_;
        if (!DecodeSatellite(id, *satellite, known)) return false;
    }
    return true;
}

// Header lines are returned as read; after END OF HEADER, each call returns one decoded line. The
// view points into output_ and stays valid only until the call that decodes the next epoch. After
// an error every call returns false, and the end of the data returns false with error_ empty.
bool CompactRinexLines::Next(std::string_view& line) {
    if (!error_.empty()) return false;
    if (inHeader_) {
        if (!source_.Next(line)) {
            if (!source_.Error().empty()) error_ = source_.Error();
            return false;
        }
        NoteTypes(line);
        if (HeaderLabel(line) == "END OF HEADER") inHeader_ = false;
        return true;
    }
    // When every line of the last epoch has been handed out, the buffer is reset and the next
    // epoch is decoded.
    while (outputNext_ == outputCount_) {
        outputNext_ = 0;
        outputCount_ = 0;
        if (!DecodeEpoch()) return false;
    }
    line = output_[outputNext_++];
    return true;
}
