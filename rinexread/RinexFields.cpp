/*
 * Reads fixed-column RINEX fields in place from string views: decimal numbers, integers and header
 * labels, plus a day count from a civil date. ReadNumber parses a trimmed field by hand into an
 * integer mantissa and a power-of-ten scale. It hands anything with too many digits, or too far
 * out of range, to ReadLongNumber, which lets strtod parse a bounded copy. ReadInt narrows
 * ReadInteger's 64-bit result. Each reader returns Blank for an empty or all-space field and
 * leaves value untouched unless it returns Value.
 */
#include "rinexread/RinexFields.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Every power of ten up to 1e22 is exactly representable as a double, so the table itself carries
// no rounding error; larger scales go through strtod instead.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
// Eighteen counted digits keep the mantissa below 10^18, so mantissa * 10 + 9 cannot overflow
// uint64_t.
constexpr int kMaxMantissaDigits = 18;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only spaces are cut, so a tab left in a field makes ReadNumber and ReadInteger return Bad.
std::string_view Trimmed(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && text[first] == ' ') ++first;
    size_t last = text.size();
    while (last > first && text[last - 1] == ' ') --last;
    return text.substr(first, last - first);
}

// A number too long for the quick path, through strtod on a bounded copy.
FieldRead ReadLongNumber(std::string_view text, double& value) {
    // Text of 96 characters or more is Bad rather than truncated. D exponents become E because
    // strtod only knows E, and the parse must consume every character and give a finite value.
    char copy[96];
    if (text.size() >= sizeof(copy)) return FieldRead::Bad;
    for (size_t i = 0; i < text.size(); ++i) copy[i] = (text[i] == 'D' || text[i] == 'd') ? 'E' : text[i];
    copy[text.size()] = '\0';
    char* end = nullptr;
    const double parsed = std::strtod(copy, &end);
    if (end != copy + text.size() || !std::isfinite(parsed)) return FieldRead::Bad;
    value = parsed;
    return FieldRead::Value;
}

}  // namespace

// A start past the line's end gives an empty view, which the readers report as Blank; substr also
// shortens a field that runs past the end.
std::string_view FieldAt(std::string_view line, size_t start, size_t width) {
    if (start >= line.size()) return {};
    return line.substr(start, width);
}

// Empty text counts as blank.
bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

FieldRead ReadNumber(std::string_view field, double& value) {
    const std::string_view text = Trimmed(field);
    if (text.empty()) return FieldRead::Blank;
    size_t at = 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool any = false;
    // Leading zeros leave the mantissa at 0 and are not counted, so "0.000123" uses only 3 of the
    // 18 digits; a 19th significant digit sends the whole text to strtod.
    while (at < text.size() && IsDigit(text[at])) {
        if (digits < kMaxMantissaDigits) {
            mantissa = mantissa * 10 + uint64_t(text[at] - '0');
            if (mantissa != 0) ++digits;
        } else {
            return ReadLongNumber(text, value);
        }
        any = true;
        ++at;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) {
            if (digits >= kMaxMantissaDigits) return ReadLongNumber(text, value);
            mantissa = mantissa * 10 + uint64_t(text[at] - '0');
            if (mantissa != 0) ++digits;
            ++fractionDigits;
            any = true;
            ++at;
        }
    }
    // A sign or point with no digit at all, such as "-." or "E5", is Bad.
    if (!any) return FieldRead::Bad;
    int exponent = 0;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
        // An exponent letter followed by nothing, or by only a sign, is Bad.
        if (at == text.size()) return FieldRead::Bad;
        while (at < text.size() && IsDigit(text[at])) {
            // Once exponent passes 1000, any further digit is Bad, so it never exceeds 10009 and
            // the int cannot overflow.
            if (exponent > 1000) return FieldRead::Bad;
            exponent = exponent * 10 + (text[at] - '0');
            ++at;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (at != text.size()) return FieldRead::Bad;
    // For "-1.25D+02": mantissa 125, fractionDigits 2, exponent 2, so scale 0, result 125 and
    // value -125.
    const int scale = exponent - fractionDigits;
    double result = double(mantissa);
    if (scale < 0 && -scale <= kMaxExactPower) {
        result /= kPowersOfTen[-scale];
    } else if (scale >= 0 && scale <= kMaxExactPower) {
        result *= kPowersOfTen[scale];
    } else if (mantissa != 0) {
        return ReadLongNumber(text, value);
    }
    if (!std::isfinite(result)) return FieldRead::Bad;
    value = negative ? -result : result;
    return FieldRead::Value;
}

// Only digits after an optional sign: a point or exponent makes the field Bad.
FieldRead ReadInteger(std::string_view field, int64_t& value) {
    const std::string_view text = Trimmed(field);
    if (text.empty()) return FieldRead::Blank;
    size_t at = 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    if (at == text.size()) return FieldRead::Bad;
    int64_t result = 0;
    for (; at < text.size(); ++at) {
        if (!IsDigit(text[at])) return FieldRead::Bad;
        // Stops before result * 10 + 9 could pass the int64_t maximum, which also turns away a few
        // values just below it.
        if (result > (std::numeric_limits<int64_t>::max() - 9) / 10) return FieldRead::Bad;
        result = result * 10 + (text[at] - '0');
    }
    value = negative ? -result : result;
    return FieldRead::Value;
}

FieldRead ReadInt(std::string_view field, int& value) {
    int64_t wide = 0;
    const FieldRead read = ReadInteger(field, wide);
    if (read != FieldRead::Value) return read;
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return FieldRead::Bad;
    value = int(wide);
    return FieldRead::Value;
}

std::string_view HeaderLabel(std::string_view line) {
    std::string_view label = FieldAt(line, 60, 20);
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    return label;
}

// Years are shifted to begin in March so a leap day falls last. For 1970-01-01: year 1969, era 4,
// yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 first makes the division round down for negative years; 146097 is the number
    // of days in 400 Gregorian years.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}
