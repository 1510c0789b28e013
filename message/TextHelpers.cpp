#include "message/TextHelpers.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "message/LeadingDecimal.h"

namespace {

// Makes the C locale current on this thread for the lifetime of the object.
class ScopedCLocale {
  public:
    // uselocale((locale_t)0) only queries, so a missing C locale leaves the thread's locale alone.
    ScopedCLocale() : previous_(uselocale(GetCLocale())) {}
    ~ScopedCLocale() { uselocale(previous_); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

  private:
    locale_t previous_;
};

constexpr std::array<uint8_t, 256> MakeBitCountTable() {
    std::array<uint8_t, 256> table{};
    for (int i = 1; i < 256; ++i) {
        table[i] = static_cast<uint8_t>((i & 1) + table[i >> 1]);
    }
    return table;
}

constexpr std::array<uint8_t, 256> kBitsPerByte = MakeBitCountTable();

}  // namespace

locale_t GetCLocale() {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return cLocale;
}

std::string FormatStringV(const char* format, va_list args) {
    ScopedCLocale cLocale;

    char buffer[256];
    va_list retry;
    va_copy(retry, args);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);

    std::string result;
    if (length < 0) {
        // Encoding error: nothing sensible to return.
    } else if (static_cast<size_t>(length) < sizeof(buffer)) {
        result.assign(buffer, static_cast<size_t>(length));
    } else {
        result.resize(static_cast<size_t>(length));
        std::vsnprintf(result.data(), result.size() + 1, format, retry);
    }
    va_end(retry);
    return result;
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

bool WriteTextMode(FILE* out, const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        const size_t end = lf == std::string::npos ? text.size() : lf;
        if (end > start && std::fwrite(text.data() + start, 1, end - start, out) != end - start) return false;
        if (lf == std::string::npos) break;
        if (std::fwrite("\r\n", 1, 2, out) != 2) return false;
        start = lf + 1;
    }
    return true;
}

bool PrintTextMode(FILE* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatStringV(format, args);
    va_end(args);
    return WriteTextMode(out, text);
}

std::string GetReplyField(const std::string& reply, int index, bool removeSpaces) {
    std::string result;
    if (index < 0) {
        return result;  // the keyword is not a field
    }
    int field = -1;  // the keyword before the first ']' or ','
    for (const char c : reply) {
        if (c == ' ' && removeSpaces) {
            continue;
        }
        if (c == '\r' || c == '\n' || c == '*') {
            break;
        }
        if (c == ',' || c == ']') {
            ++field;
            continue;
        }
        if (field == index) {
            result += c;
        }
    }
    return result;
}

std::string ReplyLineText(const std::string& reply) { return reply.substr(0, reply.find_first_of("\r\n*")); }

bool DegreesToDMS(double degrees, int* deg, int* min, double* sec) {
    if (!(degrees > -360.0 && degrees < 360.0)) {
        return false;
    }
    const int wholeDegrees = static_cast<int>(degrees);
    const double fraction = std::fabs(degrees) - std::abs(wholeDegrees);
    int minutes = static_cast<int>(fraction * 60.0);
    double seconds = (fraction - minutes / 60.0) * 3600.0;
    int magnitude = std::abs(wholeDegrees);

    // Carry seconds that would show as 60.
    if (seconds > 59.999999) {
        seconds = 0.0;
        ++minutes;
        if (minutes == 60) {
            minutes = 0;
            ++magnitude;
        }
    }
    *deg = magnitude;
    *min = minutes;
    *sec = seconds;
    return true;
}

uint16_t StringToUShort(const std::string& text) {
    // Saturate at the 32-bit range, so the result does not depend on the width of long.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        value = INT32_MAX;
    } else if (value < INT32_MIN) {
        value = INT32_MIN;
    }
    return static_cast<uint16_t>(value);
}

double StringToDouble(const std::string& text) {
    const locale_t cLocale = GetCLocale();
    if (cLocale == static_cast<locale_t>(0)) {
        return std::strtod(text.c_str(), nullptr);
    }
    return strtod_l(text.c_str(), nullptr, cLocale);
}

std::optional<double> StringToDoubleInRange(const std::string& text, double low, double high) {
    const double value = StringToDouble(text);
    if (!std::isfinite(value) || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<int32_t> StringToIntInRange(const std::string& text, int32_t low, int32_t high) {
    const int64_t value = LeadingDecimal::Read(text);
    if (value < low || value > high) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string TrimWhiteSpace(const std::string& text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::optional<double> WholeTextToDouble(const std::string& text, double low, double high) {
    // Decimal digits, signs, a point and an exponent only: strtod would also take "0x1p3" and "nan".
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
    const locale_t cLocale = GetCLocale();
    char* end = nullptr;
    const double value = cLocale == static_cast<locale_t>(0) ? std::strtod(text.c_str(), &end)
                                                             : strtod_l(text.c_str(), &end, cLocale);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<int32_t> WholeTextToInt(const std::string& text, int32_t low, int32_t high) {
    const size_t digits = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (text.size() <= digits || text.find_first_not_of("0123456789", digits) != std::string::npos)
        return std::nullopt;
    return StringToIntInRange(text, low, high);
}

uint8_t CountSetBits(uint32_t mask) {
    return static_cast<uint8_t>(kBitsPerByte[mask & 0xFF] + kBitsPerByte[(mask >> 8) & 0xFF] +
                                kBitsPerByte[(mask >> 16) & 0xFF] + kBitsPerByte[mask >> 24]);
}
