#include "logtools/rinex/compact/CompactRinexEncoder.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "logtools/rinex/compact/FixedFieldRead.h"

namespace {

constexpr int kObservableOrder = 3;
constexpr int kClockOrder = 3;

// RINEX 3 epoch lines: '>' ... flag in column 32, count in 33-35, clock offset in 42-56 (F15.12).
constexpr size_t kHead3 = 41;
constexpr size_t kFlag3 = 31;
constexpr size_t kClockWidth3 = 15;
constexpr int kClockDecimals3 = 12;
// RINEX 2: flag in column 29, count in 30-32, twelve satellites in 33-68, clock offset in 69-80
// (F12.9), further satellites on continuation lines.
constexpr size_t kHead2 = 32;
constexpr size_t kFlag2 = 28;
constexpr size_t kClock2 = 68;
constexpr size_t kClockWidth2 = 12;
constexpr int kClockDecimals2 = 9;
constexpr size_t kSatellitesPerLine2 = 12;
constexpr size_t kFieldsPerLine2 = 5;

// An observable: F14.3, loss-of-lock digit, strength digit.
constexpr size_t kValueWidth = 14;
constexpr size_t kFieldWidth = 16;
constexpr int kValueDecimals = 3;

// The three characters of a satellite's id as one number.
uint32_t SatelliteKey(std::string_view id) {
    return uint32_t(uint8_t(id[0])) << 16 | uint32_t(uint8_t(id[1])) << 8 | uint8_t(id[2]);
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string_view Columns(std::string_view line, size_t begin, size_t width) {
    if (begin >= line.size()) return {};
    return line.substr(begin, width);
}

void AppendPadded(std::string& out, std::string_view text, size_t width) {
    text = text.substr(0, std::min(text.size(), width));
    out.append(text);
    out.append(width - text.size(), ' ');
}

bool ReadCount(std::string_view field, int& count) {
    count = 0;
    bool digits = false;
    for (const char c : field) {
        if (c == ' ' && !digits) continue;
        if (c < '0' || c > '9') return false;
        count = count * 10 + (c - '0');
        digits = true;
    }
    return digits;
}

}  // namespace

CompactRinexEncoder::CompactRinexEncoder(std::string program, std::string date)
    : program_(std::move(program)), date_(std::move(date)), lineEnd_("\n") {}

bool CompactRinexEncoder::Fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
}

void CompactRinexEncoder::BeginLine(std::string& out) {
    if (lineWritten_) out += lineEnd_;
    lineWritten_ = true;
}

bool CompactRinexEncoder::Put(std::string_view bytes, std::string& out) {
    if (!error_.empty()) return false;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            partial_.append(bytes);
            break;
        }
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        const bool transient = !partial_.empty();
        if (transient) {
            partial_.append(line);
            line = partial_;
        }
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.remove_suffix(1);
        const char* const ending = crlf ? "\r\n" : "\n";
        if (!lineEndSeen_) {
            lineEnd_ = ending;
            lineEndSeen_ = true;
        } else if (lineEnd_ != ending) {
            return Fail("the file mixes line ends");
        }
        const bool taken = TakeLine(line, transient, out);
        partial_.clear();
        if (!taken) return false;
    }
    KeepRecordLines();
    return true;
}

void CompactRinexEncoder::KeepRecordLines() {
    for (size_t i = 0; i < recordSize_; ++i) {
        if (record_[i].data() == keptLines_[i].data()) continue;
        keptLines_[i].assign(record_[i]);
        record_[i] = keptLines_[i];
    }
}

bool CompactRinexEncoder::Finish(std::string& out) {
    if (!error_.empty()) return false;
    const bool endsWithLineEnd = partial_.empty();
    if (!partial_.empty()) {
        if (!TakeLine(partial_, true, out)) return false;
        partial_.clear();
    }
    if (recordSize_ != 0) return Fail("the file ends inside an epoch");
    if (endsWithLineEnd && lineWritten_) out += lineEnd_;
    return true;
}

bool CompactRinexEncoder::TakeLine(std::string_view line, bool transient, std::string& out) {
    if (!headerDone_) return TakeHeaderLine(line, out);
    if (recordSize_ == 0 && !TakeEpochStart(line)) return false;
    // The kept lines' buffers stay from epoch to epoch.
    if (recordSize_ == record_.size()) {
        record_.emplace_back();
        keptLines_.emplace_back();
    }
    if (transient) {
        keptLines_[recordSize_].assign(line);
        line = keptLines_[recordSize_];
    }
    record_[recordSize_++] = line;
    if (recordSize_ < recordLines_) return true;
    const bool encoded = EncodeRecord(out);
    recordSize_ = 0;
    return encoded;
}

bool CompactRinexEncoder::TakeHeaderLine(std::string_view line, std::string& out) {
    if (!layout_.HasVersion()) {
        if (RinexObsLayout::Label(line) != "RINEX VERSION / TYPE" || line.size() < 21 || line[20] != 'O')
            return Fail("not a RINEX observation file");
        if (!layout_.Take(line)) return Fail("unreadable RINEX version");
        BeginLine(out);
        AppendPadded(out, layout_.IsVersion3() ? "3.0" : "1.0", 20);
        AppendPadded(out, "COMPACT RINEX FORMAT", 40);
        out += "CRINEX VERS   / TYPE";
        BeginLine(out);
        AppendPadded(out, program_, 40);
        AppendPadded(out, date_, 20);
        out += "CRINEX PROG / DATE";
    } else if (!layout_.Take(line)) {
        return Fail("unreadable observation types in the header");
    }
    BeginLine(out);
    out += line;
    if (RinexObsLayout::Label(line) == "END OF HEADER") headerDone_ = true;
    return true;
}

bool CompactRinexEncoder::TakeEpochStart(std::string_view line) {
    const bool v3 = layout_.IsVersion3();
    const size_t flagColumn = v3 ? kFlag3 : kFlag2;
    if ((v3 && (line.empty() || line[0] != '>')) || line.size() < flagColumn + 4 ||
        !ReadCount(line.substr(flagColumn + 1, 3), recordCount_) || line[flagColumn] < '0' ||
        line[flagColumn] > '6') {
        return Fail("unreadable epoch line: " + std::string(line));
    }
    recordFlag_ = line[flagColumn] - '0';
    const size_t count = size_t(recordCount_);
    if ((recordFlag_ >= 2 && recordFlag_ <= 5) || v3) {
        recordLines_ = 1 + count;  // the special records, or one line per satellite
    } else {
        const size_t types = size_t(layout_.TypeCount(' '));
        if (types == 0) return Fail("the header declares no observation types");
        const size_t listLines = count == 0 ? 1 : (count + kSatellitesPerLine2 - 1) / kSatellitesPerLine2;
        recordLines_ = listLines + count * ((types + kFieldsPerLine2 - 1) / kFieldsPerLine2);
    }
    return true;
}

bool CompactRinexEncoder::EncodeRecord(std::string& out) {
    return recordFlag_ >= 2 ? EncodeEvent(out) : EncodeEpoch(out);
}

// An event's line goes whole and its records as they are: special records, or the satellites of
// cycle-slip records (flag 6). The next epoch line is whole again, and every satellite and the
// clock offset start their arcs again after it.
bool CompactRinexEncoder::EncodeEvent(std::string& out) {
    const std::string_view line = record_[0];
    // The reader takes as many lines as the count says: RINEX 2 cycle-slip records of more than
    // twelve satellites or five observables cannot be carried.
    if (recordSize_ != 1 + size_t(recordCount_))
        return Fail("cycle-slip records of more than one line a satellite: " + std::string(line));
    BeginLine(out);
    if (layout_.IsVersion3()) {
        out += line;
    } else {
        if (line[0] != ' ') return Fail("unreadable epoch line: " + std::string(line));
        out += '&';
        out.append(line, 1);
    }
    for (size_t i = 1; i < recordSize_; ++i) {
        if (recordFlag_ != 6 && !layout_.Take(record_[i]))
            return Fail("unreadable observation types after an event");
        BeginLine(out);
        out += record_[i];
    }
    satellites_.clear();
    clock_.Reset();
    epochStarts_ = true;
    return true;
}

bool CompactRinexEncoder::EncodeEpoch(std::string& out) {
    ++epochNumber_;
    const bool v3 = layout_.IsVersion3();
    const std::string_view line = record_[0];
    const size_t count = size_t(recordCount_);

    // The epoch line with the whole satellite list and without the clock offset.
    std::string& epoch = epoch_;
    epoch.clear();
    AppendPadded(epoch, line, v3 ? kHead3 : kHead2);
    if (v3) {
        if (!IsBlank(Columns(line, kHead3 + kClockWidth3, std::string_view::npos)))
            return Fail("unreadable epoch line: " + std::string(line));
        for (size_t i = 0; i < count; ++i) AppendPadded(epoch, record_[1 + i], 3);
    } else {
        const size_t listLines = count == 0 ? 1 : (count + kSatellitesPerLine2 - 1) / kSatellitesPerLine2;
        for (size_t k = 0; k < listLines; ++k) {
            const std::string_view listLine = record_[k];
            const size_t listed =
                std::min(kSatellitesPerLine2, count - std::min(count, k * kSatellitesPerLine2));
            const size_t end = kHead2 + listed * 3;
            const bool restorable = listLine.size() >= end &&
                                    (k == 0 || IsBlank(listLine.substr(0, kHead2))) &&
                                    IsBlank(Columns(listLine, end, (k == 0 ? kClock2 : 80) - end)) &&
                                    (k == 0 ? IsBlank(Columns(listLine, kClock2 + kClockWidth2, 80))
                                            : IsBlank(Columns(listLine, 80, std::string_view::npos)));
            if (!restorable) return Fail("unreadable epoch line: " + std::string(listLine));
            epoch.append(listLine.substr(kHead2, listed * 3));
        }
        if (epoch[0] != ' ') return Fail("unreadable epoch line: " + std::string(line));
    }

    BeginLine(out);
    if (epochStarts_) {
        if (v3) {
            out += epoch;
        } else {
            out += '&';
            out.append(epoch, 1);
        }
        epochStarts_ = false;
    } else {
        AppendTextDifference(previousEpoch_, epoch, out);
    }
    previousEpoch_.swap(epoch);

    if (!EncodeClock(line, out)) return false;

    for (size_t i = 0; i < count; ++i) {
        std::string_view id;
        const char* whole = nullptr;
        size_t fields = 0;
        if (!SatelliteFields(i, id, whole, fields) || !EncodeSatellite(id, whole, fields, out)) return false;
    }
    // A satellite missing from an epoch ends its arcs: it starts anew when it comes back.
    std::erase_if(satellites_, [this](const auto& entry) { return entry.second.lastEpoch != epochNumber_; });
    return true;
}

bool CompactRinexEncoder::EncodeClock(std::string_view line, std::string& out) {
    const bool v3 = layout_.IsVersion3();
    const size_t width = v3 ? kClockWidth3 : kClockWidth2;
    const std::string_view field = Columns(line, v3 ? kHead3 : kClock2, width);
    BeginLine(out);
    int64_t units = 0;
    const FixedRead read = v3 ? ReadFixedField<kClockWidth3, kClockDecimals3>(field, units)
                              : ReadFixedField<kClockWidth2, kClockDecimals2>(field, units);
    switch (read) {
        case FixedRead::kBlank:
            clock_.Reset();
            return true;
        case FixedRead::kValue:
            clock_.Encode(units, kClockOrder, out);
            return true;
        case FixedRead::kUnrestorable:
            break;
    }
    return Fail("unrestorable receiver clock offset: " + std::string(line));
}

// A 16-column observable of a line, which may end inside it.
CompactRinexEncoder::Field CompactRinexEncoder::SplitField(std::string_view field) {
    return {field.substr(0, std::min(field.size(), kValueWidth)),
            field.size() > kValueWidth ? field[kValueWidth] : ' ',
            field.size() > kValueWidth + 1 ? field[kValueWidth + 1] : ' '};
}

bool CompactRinexEncoder::SatelliteFields(size_t satellite, std::string_view& id, const char*& whole,
                                          size_t& count) {
    std::vector<Field>& fields = fields_;
    whole = nullptr;
    const bool v3 = layout_.IsVersion3();
    if (v3) {
        const std::string_view line = record_[1 + satellite];
        if (line.size() < 3) return Fail("unreadable observation line: " + std::string(line));
        id = line.substr(0, 3);
        const size_t types = size_t(layout_.TypeCount(line[0]));
        if (types == 0) return Fail("the header declares no observation types for " + std::string(id));
        count = types;
        if (line.size() >= 3 + types * kFieldWidth) {
            // Every field whole, as a writer that pads its lines gives them: read where they are.
            whole = line.data() + 3;
        } else {
            fields.resize(types);
            for (size_t k = 0; k < types; ++k)
                fields[k] = SplitField(Columns(line, 3 + k * kFieldWidth, kFieldWidth));
        }
        if (!IsBlank(Columns(line, 3 + types * kFieldWidth, std::string_view::npos)))
            return Fail("unreadable observation line: " + std::string(line));
        return true;
    }
    fields.clear();
    const size_t listed = size_t(recordCount_);
    const size_t types = size_t(layout_.TypeCount(' '));
    count = types;
    const size_t linesPerSatellite = (types + kFieldsPerLine2 - 1) / kFieldsPerLine2;
    const size_t listLines = listed == 0 ? 1 : (listed + kSatellitesPerLine2 - 1) / kSatellitesPerLine2;
    const std::string_view listLine = record_[satellite / kSatellitesPerLine2];
    id = listLine.substr(kHead2 + (satellite % kSatellitesPerLine2) * 3, 3);
    for (size_t k = 0; k < types; ++k) {
        const std::string_view line =
            record_[listLines + satellite * linesPerSatellite + k / kFieldsPerLine2];
        const size_t at = (k % kFieldsPerLine2) * kFieldWidth;
        if (k % kFieldsPerLine2 == 0) {
            const size_t inLine = std::min(kFieldsPerLine2, types - k);
            if (!IsBlank(Columns(line, inLine * kFieldWidth, std::string_view::npos)))
                return Fail("unreadable observation line: " + std::string(line));
        }
        fields.push_back(SplitField(Columns(line, at, kFieldWidth)));
    }
    return true;
}

bool CompactRinexEncoder::EncodeSatellite(std::string_view id, const char* whole, size_t count,
                                          std::string& out) {
    const bool v3 = layout_.IsVersion3();
    auto [entry, appeared] = satellites_.try_emplace(SatelliteKey(id));
    SatelliteState& satellite = entry->second;
    // Its differences would be taken twice against one state, and a restorer matches records to
    // the list by satellite: from there on nothing would restore.
    if (!appeared && satellite.lastEpoch == epochNumber_)
        return Fail("satellite " + std::string(id) +
                    " listed twice in one epoch: " + std::string(record_[0]));
    if (satellite.observables.size() != count) satellite.observables.resize(count);

    // The flags are a text difference against the satellite's last ones. Version 1.0 knows blank
    // flags for a blank value and compares with blanks when the satellite appears; version 3.0
    // writes the flags of a satellite that appears whole, a blank as '&'.
    // The satellite's own flags, or a copy to fill out or to blank.
    std::string_view reference = satellite.flags;
    if (!v3 || reference.size() != count * 2) {
        reference_.assign(satellite.flags);
        reference_.resize(count * 2, ' ');
        reference = reference_;
    }
    flags_.resize(count * 2);

    BeginLine(out);
    // Written in place, into room for the longest line, then cut to what was written.
    const size_t lineStart = out.size();
    out.resize(lineStart + count * (1 + DifferenceArc::kMaxEncodedChars) + 1 + 2 * count);
    char* const begin = out.data() + lineStart;
    char* text = begin;
    // Held in locals: the characters written could alias the vectors' own pointers.
    const Field* const split = fields_.data();
    Observable* const observables = satellite.observables.data();
    char* const flags = flags_.data();
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) *text++ = ' ';
        Observable& observable = observables[k];
        const size_t at = k * kFieldWidth;
        const Field field = whole != nullptr ? Field{std::string_view(whole + at, kValueWidth),
                                                     whole[at + kValueWidth], whole[at + kValueWidth + 1]}
                                             : split[k];
        const std::string_view value = field.value;
        FixedRead read = FixedRead::kValue;
        uint64_t head = 0;
        uint64_t tail = 0;
        if (value.size() == kValueWidth) {
            std::memcpy(&head, value.data(), 8);
            std::memcpy(&tail, value.data() + kValueWidth - 8, 8);
        }
        // A field of another width never matches: its words stay zero, which no value's text is.
        if (!observable.lastKnown || head != observable.lastHead || tail != observable.lastTail) {
            read = ReadFixedField<kValueWidth, kValueDecimals>(value, observable.lastUnits);
            observable.lastKnown = read == FixedRead::kValue;
            observable.lastHead = head;
            observable.lastTail = tail;
        }
        switch (read) {
            case FixedRead::kBlank:
                observable.arc.Reset();
                if (!v3) {
                    if (field.lossOfLock != ' ' || field.strength != ' ') {
                        out.resize(size_t(text - out.data()));
                        return Fail("flags of a blank observation of " + std::string(id));
                    }
                    reference_[2 * k] = ' ';
                    reference_[2 * k + 1] = ' ';
                }
                break;
            case FixedRead::kValue:
                text = observable.arc.Encode(observable.lastUnits, kObservableOrder, text);
                break;
            case FixedRead::kUnrestorable:
                out.resize(size_t(text - out.data()));
                return Fail("unrestorable observation of " + std::string(id) + ": " +
                            std::string(value));
        }
        flags[2 * k] = field.lossOfLock;
        flags[2 * k + 1] = field.strength;
    }
    char* const flagsAt = text;
    *text++ = ' ';
    if (appeared && v3) {
        for (const char flag : flags_) *text++ = flag == ' ' ? '&' : flag;
    } else {
        text = PutTextDifference(reference, flags_, text);
    }
    const bool noneMarked = text == flagsAt + 1;
    if (noneMarked) {
        // No flag changed: the line ends with its last number.
        text = flagsAt;
        while (text > begin && text[-1] == ' ') --text;
    }
    out.resize(size_t(text - out.data()));
    // Mostly the same flags as the epoch before: none marked against the satellite's own flags
    // leaves them as they are; else a copy when one changed.
    const bool unchanged = noneMarked && reference.data() == satellite.flags.data();
    if (!unchanged && satellite.flags != flags_) satellite.flags.assign(flags_);
    satellite.lastEpoch = epochNumber_;
    return true;
}
