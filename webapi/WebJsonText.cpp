/*
 * Writes numbers and UTC times for the API's JSON and reads the flat request bodies of its
 * changes. WebJsonNumber tries more and more significant digits until the text parses back to the
 * same double, and WebJsonTime prints the time to the millisecond. ParseWebJsonObject walks the
 * body once with FlatObjectReader, which keeps a position in the text and fails on anything but
 * one flat object with unique keys.
 */
#include "webapi/WebJsonText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

std::string WebJsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // Starting at 6 digits keeps common values short: 0.1 is "0.1" at once, while 0.1+0.2 takes 17
    // digits, "0.30000000000000004"; with 17 digits every finite double reads back, so the loop
    // ends on a match.
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

std::string WebJsonNumber(const std::optional<double>& value) {
    return value ? WebJsonNumber(*value) : std::string("null");
}

std::string WebJsonTime(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Seconds are floored rather than truncated before 1970, so the milliseconds stay within 0 to
    // 999: -1 ms gives second -1 and 999 ms, printed as 23:59:59.999 of the day before.
    const int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r is POSIX's form of gmtime that fills the caller's struct.
    gmtime_r(&whole, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms - seconds * 1000));
    return text;
}

namespace {

class FlatObjectReader {
  public:
    explicit FlatObjectReader(const std::string& text) : text_(text) {}

    // A duplicate key fails the whole read rather than keeping one of the values; nested objects
    // and arrays fail because Scalar takes neither '{' nor '['.
    std::optional<std::map<std::string, std::string>> Read() {
        std::map<std::string, std::string> values;
        SkipSpace();
        if (!Take('{')) return std::nullopt;
        SkipSpace();
        // "{}" gives an empty map, which still counts as a body that was read.
        if (Take('}')) return End(values);
        for (;;) {
            SkipSpace();
            std::string key;
            if (!String(key)) return std::nullopt;
            SkipSpace();
            if (!Take(':')) return std::nullopt;
            SkipSpace();
            std::string value;
            if (Peek() == '"') {
                if (!String(value)) return std::nullopt;
            } else if (!Scalar(value)) {
                return std::nullopt;
            }
            if (!values.emplace(std::move(key), std::move(value)).second) return std::nullopt;
            SkipSpace();
            if (Take('}')) return End(values);
            if (!Take(',')) return std::nullopt;
        }
    }

  private:
    // Only whitespace may follow the closing brace; any other trailing text fails the whole body.
    std::optional<std::map<std::string, std::string>> End(std::map<std::string, std::string>& values) {
        SkipSpace();
        if (at_ != text_.size()) return std::nullopt;
        return std::move(values);
    }
    // '\0' past the end lets the callers look ahead without checking the length first.
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool Take(char c) {
        if (Peek() != c || at_ >= text_.size()) return false;
        ++at_;
        return true;
    }
    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                      text_[at_] == '\r'))
            ++at_;
    }
    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool Hex4(unsigned& code) {
        if (text_.size() - at_ < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(text_[at_++]);
            if (digit < 0) return false;
            code = code * 16 + unsigned(digit);
        }
        return true;
    }
    // Writes the code point as one to four UTF-8 bytes, e.g. U+00E9 as 0xC3 0xA9.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // JSON strings must escape control characters, so a bare one fails the string.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char escaped = text_[at_++];
            switch (escaped) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xD800 && code < 0xDC00) {
                        unsigned low = 0;
                        if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    return false;
            }
        }
        // Running off the end without a closing quote fails.
        return false;
    }
    bool Scalar(std::string& out) {
        // The literals are kept as their text, so a caller sees "true" as a string, not a boolean.
        for (const char* word : {"true", "false", "null"}) {
            const std::string text(word);
            if (text_.compare(at_, text.size(), text) == 0) {
                at_ += text.size();
                out = text;
                return true;
            }
        }
        const size_t start = at_;
        // Only characters that may belong to a number are taken, then strtod must use them all and
        // give a finite value, so "1e999" fails; the text is kept as written, so "+1" or "01"
        // comes through unchanged.
        while (at_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
            ++at_;
        out = text_.substr(start, at_ - start);
        if (out.empty()) return false;
        char* end = nullptr;
        const double value = std::strtod(out.c_str(), &end);
        return end == out.c_str() + out.size() && std::isfinite(value);
    }

    // The reader holds a reference to the body, so it must not outlive that string;
    // ParseWebJsonObject uses it only within one call.
    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace

std::optional<std::map<std::string, std::string>> ParseWebJsonObject(const std::string& body) {
    return FlatObjectReader(body).Read();
}
