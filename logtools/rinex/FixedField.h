#pragma once
// Fixed-point fields of RINEX records without printf: a day of 1 Hz data holds millions of them.
// The form is a template argument, so each field's arithmetic works on constants.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fixed_field {

inline constexpr int kMantissaBits = 52;
inline constexpr int kExponentBias = 1075;  // value = mantissa x 2^(biased exponent - 1075)
inline constexpr int kInfinityExponent = 0x7FF;

constexpr uint64_t PowerOfTen(int n) {
    uint64_t power = 1;
    while (n-- > 0) power *= 10;
    return power;
}

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The texts below are built as words whose lowest byte comes first in memory.
static_assert(std::endian::native == std::endian::little);

// ".000" to ".999" as the four bytes of a field's point and three decimals, in memory order.
inline constexpr std::array<uint32_t, 1000> kPointAndThreeDecimals = [] {
    std::array<uint32_t, 1000> texts{};
    for (uint32_t n = 0; n < 1000; ++n) {
        const char text[4] = {'.', char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10)};
        uint32_t word = 0;
        for (int i = 3; i >= 0; --i) word = (word << 8) | uint8_t(text[i]);
        texts[n] = word;
    }
    return texts;
}();

// The whole number nearest to scaled / 2^fractionBits, ties to even (Wide: a 64- or 128-bit
// unsigned integer).
template <typename Wide>
Wide RoundShifted(Wide scaled, int fractionBits) {
    const Wide whole = scaled >> fractionBits;
    const Wide rest = scaled & ((Wide(1) << fractionBits) - 1);
    const Wide half = Wide(1) << (fractionBits - 1);
    // Without a branch: the direction of rounding is as good as random from value to value.
    return whole + (Wide(rest > half) | (Wide(rest == half) & whole & 1));
}

// What the scaling below gives for a value its field cannot hold.
inline constexpr uint64_t kNoUnits = ~uint64_t{0};

// |value| (bits without the sign) x Scale rounded to a whole number, ties to even, from the exact
// binary value; kNoUnits when the result reaches limit (the field could not hold it). Returned by
// value, so the callers' fast path keeps its units in a register.
template <uint64_t Scale>
[[gnu::noinline]] uint64_t ScaledUnits(uint64_t bits, uint64_t limit) {
    const int biased = int((bits >> kMantissaBits) & kInfinityExponent);
    uint64_t mantissa = bits & ((uint64_t{1} << kMantissaBits) - 1);
    if (biased != 0) mantissa |= uint64_t{1} << kMantissaBits;
    const int exponent = (biased == 0 ? 1 : biased) - kExponentBias;
    if (mantissa == 0) return 0;
    // From 2^54 on no value fits 16 columns.
    if (exponent > 1) return kNoUnits;

    if constexpr (Scale < 1024) {
        // mantissa x Scale stays below 2^63: 64-bit arithmetic is exact.
        uint64_t whole = 0;
        if (exponent >= 0) {
            whole = (mantissa * Scale) << exponent;
        } else if (-exponent < 64) {
            whole = RoundShifted<uint64_t>(mantissa * Scale, -exponent);
        }  // else below 2^-11 x Scale, under one half: rounds to 0
        return whole >= limit ? kNoUnits : whole;
    } else {
        const unsigned __int128 scaled = (unsigned __int128)mantissa * Scale;  // below 2^84
        unsigned __int128 whole = 0;
        if (exponent >= 0) {
            whole = scaled << exponent;
        } else if (-exponent <= 100) {
            whole = RoundShifted<unsigned __int128>(scaled, -exponent);
        }  // else below 2^-16 of a unit: rounds to 0
        return whole >= limit ? kNoUnits : uint64_t(whole);
    }
}

// As ScaledUnits (kNoUnits too for infinities and NaNs), in floating point where that gives the same
// result: the product rounded to a double lies within half its spacing of the exact one, so when
// the product is not itself halfway between two whole numbers (and below 2^52, where the spacing
// is at most one half) both round to the same whole number. Halfway products take the exact way.
template <uint64_t Scale>
[[gnu::always_inline]] inline uint64_t NearestUnits(uint64_t bits, uint64_t limit) {
    constexpr double kTwoTo52 = 4503599627370496.0;
    const double product = std::bit_cast<double>(bits) * double(Scale);
    if (product < kTwoTo52) {
        // Adding 2^52 leaves no fraction bits: the sum is rounded to a whole number, ties to even.
        const double nearest = (product + kTwoTo52) - kTwoTo52;
        if (std::fabs(product - nearest) != 0.5) [[likely]] {
            const auto units = uint64_t(int64_t(nearest));
            return units < limit ? units : kNoUnits;
        }
    } else if (int((bits >> kMantissaBits) & kInfinityExponent) == kInfinityExponent) {
        return kNoUnits;
    }
    return ScaledUnits<Scale>(bits, limit);
}

// Writes whole right-aligned to end (at least one digit); returns its first column.
[[gnu::always_inline]] inline char* PutWhole(uint64_t whole, char* end) {
    char* p = end;
    // Four digits at a time, so the divisions of one group's two pairs overlap the next group's.
    while (whole >= 10000) {
        const uint64_t rest = whole / 10000;
        const auto group = uint32_t(whole - rest * 10000);
        p -= 4;
        std::memcpy(p, kDigitPairs + 2 * (group / 100), 2);
        std::memcpy(p + 2, kDigitPairs + 2 * (group % 100), 2);
        whole = rest;
    }
    auto last = uint32_t(whole);
    if (last >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (last % 100), 2);
        last /= 100;
    }
    if (last >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * last, 2);
    } else {
        *--p = char('0' + last);
    }
    return p;
}

// The field of units / 10^Decimals: blanks, then from the right the decimals, the point, the
// whole part (at least one digit, or none for 0 without ZeroWhole), the sign.
template <int Decimals, int Width, bool ZeroWhole = true>
[[gnu::always_inline]] inline void PutDecimals(uint64_t units, bool negative, char* field) {
    constexpr uint64_t kScale = PowerOfTen(Decimals);
    std::memset(field, ' ', Width);
    const uint64_t whole = units / kScale;
    auto fraction = uint32_t(units - whole * kScale);
    char* p = field + Width;
    if constexpr (Decimals == 3) {
        p -= 4;
        std::memcpy(p, &kPointAndThreeDecimals[fraction], 4);
    } else {
        int left = Decimals;
        for (; left >= 2; left -= 2) {
            p -= 2;
            std::memcpy(p, kDigitPairs + 2 * (fraction % 100), 2);
            fraction /= 100;
        }
        if (left == 1) *--p = char('0' + fraction);
        if (Decimals > 0) *--p = '.';
    }
    if (ZeroWhole || whole != 0) p = PutWhole(whole, p);
    if (negative) *--p = '-';
}

// value x 10^Decimals rounded as printf rounds it, when "%<Width>.<Decimals>f" fits Width.
template <int Decimals, int Width>
[[gnu::always_inline]] inline bool FieldUnits(double value, uint64_t& units, bool& negative) {
    const auto bits = std::bit_cast<uint64_t>(value);
    negative = (bits >> 63) != 0;
    // Columns left for the digits: the sign and the point take one each.
    constexpr int kDigitColumns = Width - (Decimals > 0 ? 1 : 0);
    const int digitColumns = kDigitColumns - (negative ? 1 : 0);
    if (digitColumns < Decimals + 1) return false;
    constexpr uint64_t kScale = PowerOfTen(Decimals);
    const uint64_t limit = negative ? PowerOfTen(kDigitColumns - 1) : PowerOfTen(kDigitColumns);
    units = NearestUnits<kScale>(bits & ~(uint64_t{1} << 63), limit);
    return units != kNoUnits;
}

}  // namespace fixed_field

// Writes value into field[0, Width) exactly as printf's "%<Width>.<Decimals>f" writes it in the C
// locale (the exact binary value rounded to nearest, ties to even, right-aligned; "-" for any
// negative value, -0 included) and returns true. Returns false and leaves field as it was when the
// value is not finite or its text would be wider than Width.
template <int Decimals, int Width>
[[gnu::always_inline]] inline bool FormatFixedField(double value, char* field) {
    static_assert(Decimals >= 0 && Decimals <= 9 && Width >= Decimals + 2 - (Decimals == 0) && Width <= 16);
    uint64_t units = 0;
    bool negative = false;
    if (!fixed_field::FieldUnits<Decimals, Width>(value, units, negative)) return false;
    fixed_field::PutDecimals<Decimals, Width>(units, negative, field);
    return true;
}

// As FormatFixedField, with the numbers as Compact RINEX restores them: a whole part of 0 is left
// out (".125", "-.125") and a value that rounds to zero has no sign (".000"). The same values fit.
template <int Decimals, int Width>
[[gnu::always_inline]] inline bool FormatFixedFieldWithoutZeroWhole(double value, char* field) {
    static_assert(Decimals >= 1 && Decimals <= 9 && Width >= Decimals + 2 && Width <= 16);
    uint64_t units = 0;
    bool negative = false;
    if (!fixed_field::FieldUnits<Decimals, Width>(value, units, negative)) return false;
    fixed_field::PutDecimals<Decimals, Width, false>(units, negative && units != 0, field);
    return true;
}
