#include "logtools/rinex/RinexObsValue.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kFieldWidth = 14;
constexpr int kDecimals = 3;
constexpr uint64_t kScale = 1000;  // 10^kDecimals

// |value| x 1000 rounded to a whole number, ties to even, from the exact binary value.
// magnitude must lie in [0, 1e10).
uint64_t ScaleAndRound(double magnitude) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction x 2^exponent
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int fractionBits = 53 - exponent;  // at least 19, since magnitude < 2^34
    if (fractionBits >= 64) return 0;        // magnitude < 2^-11, so x 1000 stays below one half

    const uint64_t scaled = mantissa * kScale;  // below 2^63
    const uint64_t whole = scaled >> fractionBits;
    const uint64_t rest = scaled & ((uint64_t{1} << fractionBits) - 1);
    const uint64_t half = uint64_t{1} << (fractionBits - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) return whole + 1;
    return whole;
}

}  // namespace

bool AppendObsValue(std::string& out, double value) {
    if (!std::isfinite(value)) return false;
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e10) return false;

    const bool negative = std::signbit(value);
    uint64_t units = ScaleAndRound(magnitude);

    // Digits from the right: three decimals, the point, then at least one whole digit.
    char text[kFieldWidth + 8];
    int pos = sizeof(text);
    for (int i = 0; i < kDecimals; ++i) {
        text[--pos] = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    text[--pos] = '.';
    do {
        text[--pos] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (negative) text[--pos] = '-';

    const int length = static_cast<int>(sizeof(text)) - pos;
    if (length > kFieldWidth) return false;
    out.append(static_cast<size_t>(kFieldWidth - length), ' ');
    out.append(text + pos, static_cast<size_t>(length));
    return true;
}
