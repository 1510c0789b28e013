#include "logtools/rinex/FixedField.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1075;  // value = mantissa x 2^(biased exponent - 1075)
constexpr int kInfinityExponent = 0x7FF;
constexpr int kMaxWidth = 16;

constexpr uint64_t kPowersOfTen[] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// |value| x 10^decimals rounded to a whole number, ties to even, from the exact binary value.
// False when the result reaches limit (the field could not hold it).
bool ScaledUnits(uint64_t bits, int decimals, uint64_t limit, uint64_t& units) {
    const int biased = int((bits >> kMantissaBits) & kInfinityExponent);
    uint64_t mantissa = bits & ((uint64_t{1} << kMantissaBits) - 1);
    if (biased != 0) mantissa |= uint64_t{1} << kMantissaBits;
    const int exponent = (biased == 0 ? 1 : biased) - kExponentBias;
    if (mantissa == 0) {
        units = 0;
        return true;
    }
    // From 2^54 on no value fits 16 columns.
    if (exponent > 1) return false;

    const unsigned __int128 scaled = (unsigned __int128)mantissa * kPowersOfTen[decimals];  // below 2^84
    unsigned __int128 whole = 0;
    if (exponent >= 0) {
        whole = scaled << exponent;
    } else if (-exponent <= 100) {
        const int fractionBits = -exponent;
        whole = scaled >> fractionBits;
        const unsigned __int128 rest = scaled & ((((unsigned __int128)1) << fractionBits) - 1);
        const unsigned __int128 half = ((unsigned __int128)1) << (fractionBits - 1);
        if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    }  // else below 2^-47 x 10^-decimals of a unit: rounds to 0
    if (whole >= limit) return false;
    units = uint64_t(whole);
    return true;
}

}  // namespace

bool FormatFixedField(double value, int decimals, int width, char* field) {
    if (decimals < 0 || decimals > 9 || width < 1 || width > kMaxWidth) return false;
    const auto bits = std::bit_cast<uint64_t>(value);
    if (int((bits >> kMantissaBits) & kInfinityExponent) == kInfinityExponent) return false;
    const bool negative = (bits >> 63) != 0;

    // Columns left for the digits: the sign and the point take one each.
    const int digitColumns = width - (negative ? 1 : 0) - (decimals > 0 ? 1 : 0);
    if (digitColumns < decimals + 1) return false;
    uint64_t units = 0;
    if (!ScaledUnits(bits & ~(uint64_t{1} << 63), decimals, kPowersOfTen[digitColumns], units)) return false;

    // From the right: the decimals, the point, the whole part (at least one digit), the sign.
    const uint64_t scale = kPowersOfTen[decimals];
    uint64_t whole = units / scale;
    uint64_t fraction = units - whole * scale;
    char* p = field + width;
    int left = decimals;
    for (; left >= 2; left -= 2) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (fraction % 100), 2);
        fraction /= 100;
    }
    if (left == 1) *--p = char('0' + fraction);
    if (decimals > 0) *--p = '.';
    while (whole >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (whole % 100), 2);
        whole /= 100;
    }
    if (whole >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * whole, 2);
    } else {
        *--p = char('0' + whole);
    }
    if (negative) *--p = '-';
    std::memset(field, ' ', size_t(p - field));
    return true;
}
