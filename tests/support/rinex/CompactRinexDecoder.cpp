#include "tests/support/rinex/CompactRinexDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string LabelOf(const std::string& line) { return line.size() > 60 ? RightTrimmed(line.substr(60)) : ""; }

std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

int64_t ToInteger(const std::string& text) {
    if (text.empty()) throw Malformed("empty number");
    size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        throw Malformed("bad number '" + text + "'");
    }
    if (used != text.size()) throw Malformed("bad number '" + text + "'");
    return value;
}

// units of the last of decimals digits, right-aligned in width columns, as RNXCMP writes them: no
// zero before the point.
std::string FormatFixed(int64_t units, int decimals, size_t width) {
    const bool negative = units < 0;
    uint64_t magnitude = negative ? 0 - uint64_t(units) : uint64_t(units);
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::string fraction = std::to_string(magnitude % scale);
    fraction.insert(0, size_t(decimals) - fraction.size(), '0');
    const std::string whole = magnitude < scale ? "" : std::to_string(magnitude / scale);
    const std::string text = (negative ? "-" : "") + whole + "." + fraction;
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// One series restored from its differences: values[0] the last value, values[i] its i-th difference.
struct Series {
    int order = 0;
    int known = 0;
    int64_t values[10] = {};

    void Begin(int arcOrder, int64_t value) {
        if (arcOrder < 1 || arcOrder > 9) throw Malformed("bad order");
        order = arcOrder;
        known = 1;
        values[0] = value;
    }
    int64_t Next(int64_t difference) {
        if (known == 0) throw Malformed("a difference without a start");
        const int level = known < order ? known : order;
        // Undo the differences from the highest level down.
        int64_t value = difference;
        int64_t updated[10];
        updated[level] = value;
        for (int i = level - 1; i >= 0; --i) {
            value += values[i];
            updated[i] = value;
        }
        for (int i = 0; i <= level; ++i) values[i] = updated[i];
        if (known <= order) ++known;
        return values[0];
    }
};

// "n&value" starts a series; otherwise the token is the next difference.
int64_t TakeToken(const std::string& token, Series& series) {
    const size_t amp = token.find('&');
    if (amp == std::string::npos) return series.Next(ToInteger(token));
    series.Begin(int(ToInteger(token.substr(0, amp))), ToInteger(token.substr(amp + 1)));
    return series.values[0];
}

void ApplyText(const std::string& difference, std::string& text) {
    if (text.size() < difference.size()) text.resize(difference.size(), ' ');
    for (size_t i = 0; i < difference.size(); ++i) {
        if (difference[i] == '&')
            text[i] = ' ';
        else if (difference[i] != ' ')
            text[i] = difference[i];
    }
}

struct Satellite {
    std::vector<Series> series;
    std::string flags;
};

class Decoder {
  public:
    Decoder(const std::string& compact, const CompactRinexDecodeOptions& options) : options_(options) {
        std::istringstream in(compact);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                eol_ = "\r\n";
            }
            lines_.push_back(line);
        }
        endsWithEol_ = !compact.empty() && compact.back() == '\n';
    }

    std::string Run() {
        if (lines_.size() < 2 || LabelOf(lines_[0]) != "CRINEX VERS   / TYPE" ||
            LabelOf(lines_[1]) != "CRINEX PROG / DATE")
            throw Malformed("no compact RINEX header");
        const std::string crinexVersion = RightTrimmed(lines_[0].substr(0, 20));
        if (crinexVersion != "1.0" && crinexVersion != "3.0") throw Malformed("version " + crinexVersion);
        v3_ = crinexVersion == "3.0";
        next_ = 2;
        while (true) {
            const std::string& line = Line();
            Emit(line);
            ReadTypes(line);
            if (LabelOf(line) == "END OF HEADER") break;
        }
        while (next_ < lines_.size()) Epoch();
        std::string out;
        for (size_t i = 0; i < output_.size(); ++i) {
            if (i > 0) out += eol_;
            out += output_[i];
        }
        if (endsWithEol_ && !output_.empty()) out += eol_;
        return out;
    }

  private:
    const std::string& Line() {
        if (next_ >= lines_.size()) throw Malformed("the text ends early");
        return lines_[next_++];
    }
    void Emit(std::string line) { output_.push_back(std::move(line)); }

    void ReadTypes(const std::string& line) {
        const std::string label = LabelOf(line);
        if (label == "# / TYPES OF OBSERV") {
            std::string count = line.substr(0, 6);
            count.erase(0, count.find_first_not_of(' '));
            if (!count.empty()) types_[' '] = int(ToInteger(count));  // blank on continuation lines
        } else if (label == "SYS / # / OBS TYPES" && line[0] != ' ') {
            std::string count = line.substr(3, 3);
            count.erase(0, count.find_first_not_of(' '));
            types_[line[0]] = int(ToInteger(count));
        }
    }

    int TypesOf(char system) const {
        const auto found = types_.find(v3_ ? system : ' ');
        if (found == types_.end()) throw Malformed(std::string("no types for ") + system);
        return found->second;
    }

    void Epoch() {
        const std::string& compactLine = Line();
        const bool starts = !compactLine.empty() && compactLine[0] == (v3_ ? '>' : '&');
        if (starts) {
            // A whole epoch line: every satellite starts anew.
            epoch_ = v3_ ? compactLine : " " + compactLine.substr(1);
            satellites_.clear();
        } else {
            if (epoch_.empty()) throw Malformed("an epoch difference without a start");
            ApplyText(compactLine, epoch_);
        }
        const size_t flagAt = v3_ ? 31 : 28;
        const size_t head = v3_ ? 41 : 32;
        const std::string full = Padded(epoch_, head);
        const int flag = full[flagAt] - '0';
        std::string countText = full.substr(flagAt + 1, 3);
        countText.erase(0, countText.find_first_not_of(' '));
        const size_t count = size_t(ToInteger(countText));
        if (flag >= 2) {
            // An event, or cycle-slip records: the line and its records as they are; the next
            // epoch line must be whole.
            if (!starts) throw Malformed("an event line that is not whole");
            Emit(epoch_);
            epoch_.clear();
            for (size_t i = 0; i < count; ++i) {
                const std::string& record = Line();
                Emit(record);
                ReadTypes(record);
            }
            return;
        }

        // Clock offset.
        const std::string& clockLine = Line();
        bool hasClock = false;
        if (clockLine.empty()) {
            clock_ = Series{};
        } else {
            hasClock = true;
            clockUnits_ = TakeToken(clockLine, clock_);
        }

        std::vector<std::string> ids;
        for (size_t i = 0; i < count; ++i) {
            if (full.size() < head + 3 * (i + 1)) throw Malformed("short satellite list");
            ids.push_back(full.substr(head + 3 * i, 3));
        }

        if (v3_) {
            std::string line = RightTrimmed(full.substr(0, head));
            if (hasClock) line = Padded(line, head) + FormatFixed(clockUnits_, 12, 15);
            Emit(line);
        } else {
            for (size_t k = 0; k == 0 || k * 12 < count; ++k) {
                std::string line = k == 0 ? full.substr(0, head) : std::string(32, ' ');
                for (size_t i = k * 12; i < count && i < k * 12 + 12; ++i) line += ids[i];
                if (k == 0 && hasClock) line = Padded(line, 68) + FormatFixed(clockUnits_, 9, 12);
                Emit(line);
            }
        }

        std::map<std::string, Satellite> now;
        for (const std::string& id : ids) {
            const auto before = satellites_.find(id);
            const bool known = before != satellites_.end();
            Satellite satellite = known ? before->second : Satellite{};
            const size_t types = size_t(TypesOf(id[0]));
            satellite.series.resize(types);
            std::string reference = satellite.flags;
            reference.resize(2 * types, ' ');

            const std::string& line = Line();
            std::vector<bool> present(types, false);
            std::vector<int64_t> values(types, 0);
            size_t at = 0;
            for (size_t k = 0; k < types; ++k) {
                if (at >= line.size()) {
                    satellite.series[k] = Series{};
                    continue;
                }
                size_t end = line.find(' ', at);
                if (end == std::string::npos) end = line.size();
                const std::string token = line.substr(at, end - at);
                at = end + 1;
                if (token.empty()) {
                    satellite.series[k] = Series{};
                    continue;
                }
                values[k] = TakeToken(token, satellite.series[k]);
                present[k] = true;
            }
            const std::string flags = at < line.size() ? line.substr(at) : std::string();
            if (v3_ && !known) {
                // Written whole, a blank as '&'.
                if (flags.size() != 2 * types || flags.find(' ') != std::string::npos)
                    throw Malformed("flags of a new satellite not whole: '" + line + "'");
            }
            ApplyText(flags, reference);
            if (!v3_) {
                // Version 1.0: a blank value has blank flags.
                for (size_t k = 0; k < types; ++k) {
                    if (!present[k]) reference.replace(2 * k, 2, "  ");
                }
            }
            satellite.flags = reference;

            std::vector<std::string> fields;
            for (size_t k = 0; k < types; ++k) {
                std::string field = present[k] ? FormatFixed(values[k], 3, 14) : std::string(14, ' ');
                field += reference[2 * k];
                field += reference[2 * k + 1];
                fields.push_back(field);
            }
            if (v3_) {
                std::string out = id;
                for (const std::string& field : fields) out += field;
                Emit(options_.trimObservationLines ? RightTrimmed(out) : out);
            } else {
                for (size_t k = 0; k < types; k += 5) {
                    std::string out;
                    for (size_t f = k; f < types && f < k + 5; ++f) out += fields[f];
                    Emit(options_.trimObservationLines ? RightTrimmed(out) : out);
                }
            }
            now[id] = std::move(satellite);
        }
        satellites_ = std::move(now);
    }

    const CompactRinexDecodeOptions options_;
    std::vector<std::string> lines_;
    std::vector<std::string> output_;
    std::string eol_ = "\n";
    bool endsWithEol_ = false;
    size_t next_ = 0;
    bool v3_ = false;
    std::map<char, int> types_;
    std::string epoch_;
    Series clock_;
    int64_t clockUnits_ = 0;
    std::map<std::string, Satellite> satellites_;
};

}  // namespace

bool DecodeCompactRinex(const std::string& compact, std::string& rinex, std::string& error,
                        const CompactRinexDecodeOptions& options) {
    try {
        rinex = Decoder(compact, options).Run();
        return true;
    } catch (const Malformed& failure) {
        error = failure.what();
        return false;
    }
}

std::string RestoredCompactRinex(const std::string& compact, const CompactRinexDecodeOptions& options) {
    std::string rinex;
    std::string error;
    if (!DecodeCompactRinex(compact, rinex, error, options))
        ADD_FAILURE() << "compact RINEX not restored: " << error;
    return rinex;
}
