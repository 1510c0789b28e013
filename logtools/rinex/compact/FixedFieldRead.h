#pragma once
// Reads a fixed-point field of an observation file back as a whole number of its last decimal,
// eight digits at a time: the Compact RINEX encoder reads every value of a file this way.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

enum class FixedRead { kBlank, kValue, kUnrestorable };

namespace fixed_field_read {

inline constexpr uint64_t kEveryByte = 0x0101010101010101;

// How many of the word's first bytes (lowest addresses) are blanks.
inline size_t LeadingBlanks(uint64_t word) {
    const uint64_t other = word ^ (kEveryByte * ' ');
    return other == 0 ? 8 : size_t(std::countr_zero(other)) / 8;
}

inline bool AllDigits(uint64_t word) {
    return ((word & (kEveryByte * 0xF0)) | (((word + kEveryByte * 0x06) & (kEveryByte * 0xF0)) >> 4)) ==
           kEveryByte * 0x33;
}

// The number eight ASCII digits spell, the first at the lowest address.
inline uint32_t EightDigits(uint64_t word) {
    word = ((word & (kEveryByte * 0x0F)) * 2561) >> 8;
    word = ((word & 0x00FF00FF00FF00FF) * 6553601) >> 16;
    return uint32_t(((word & 0x0000FFFF0000FFFF) * 42949672960001) >> 32);
}

}  // namespace fixed_field_read

// The field's number in the form RNXCMP's crx2rnx writes: right-aligned, no leading zeros, none
// before the point either (".125", "-.125"); the form printf's "%W.Df" writes is read the same.
// A negative zero ("-.000") is refused: its sign cannot come back. A field of other than Width
// characters is blank when all blanks, else refused. The field stays in registers: two loads, the
// text right-aligned in 16 columns behind blanks as two 64-bit words, the first column lowest.
template <size_t Width, int Decimals>
[[gnu::always_inline]] inline FixedRead ReadFixedField(std::string_view field, int64_t& units) {
    static_assert(Width > 8 && Width <= 16 && Decimals >= 0 && size_t(Decimals) < Width);
    using namespace fixed_field_read;
    if (field.size() != Width) {
        return field.find_first_not_of(' ') == std::string_view::npos ? FixedRead::kBlank
                                                                        : FixedRead::kUnrestorable;
    }
    constexpr size_t kPad = 16 - Width;  // blank columns in front
    uint64_t head = 0;  // the field's first 8 characters
    uint64_t tail = 0;  // its last 8: columns 8-15
    std::memcpy(&head, field.data(), 8);
    std::memcpy(&tail, field.data() + Width - 8, 8);
    uint64_t first = head;  // columns 0-7
    if constexpr (kPad > 0) first = head << (8 * kPad) | kEveryByte * ' ' >> (8 * (8 - kPad));
    size_t at = LeadingBlanks(first);
    if (at == 8) at += LeadingBlanks(tail);
    if (at == 16) return FixedRead::kBlank;
    // Past the blanks, the padded column i is the field's i - kPad.
    const auto column = [&field](size_t i) { return field[i - kPad]; };
    const bool negative = column(at) == '-';
    at += negative ? 1 : 0;
    constexpr size_t kPoint = 16 - size_t(Decimals) - 1;
    if (at > kPoint || column(kPoint) != '.' || (column(at) == '0' && kPoint - at > 1))
        return FixedRead::kUnrestorable;

    // The digits without the point, right-aligned in 16 columns, zeros before them: the columns
    // before the point move one on, over it; the blanks and the sign (moved too) become zeros.
    // Two words: columns 0-7 (the first eight digits) and 8-15 (the last eight).
    uint64_t upper = 0;
    uint64_t lower = 0;
    constexpr size_t kPointInWord = kPoint % 8;
    constexpr uint64_t kBefore = (uint64_t(1) << (8 * kPointInWord)) - 1;
    constexpr uint64_t kAfter = kPointInWord == 7 ? 0 : ~((uint64_t(1) << (8 * (kPointInWord + 1))) - 1);
    if constexpr (kPoint >= 8) {
        upper = first << 8;
        lower = (tail & kBefore) << 8 | first >> 56 | (tail & kAfter);
    } else {
        upper = (first & kBefore) << 8 | (first & kAfter);
        lower = tail;
    }
    const size_t zeros = at + 1;  // 1..16
    const uint64_t upperZeros = zeros >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * zeros)) - 1;
    const uint64_t lowerZeros =
        zeros <= 8 ? 0 : (zeros >= 16 ? ~uint64_t(0) : (uint64_t(1) << (8 * (zeros - 8))) - 1);
    upper = (upper & ~upperZeros) | (kEveryByte * '0' & upperZeros);
    lower = (lower & ~lowerZeros) | (kEveryByte * '0' & lowerZeros);
    if (!AllDigits(upper) || !AllDigits(lower)) return FixedRead::kUnrestorable;
    const uint64_t value = uint64_t(EightDigits(upper)) * 100000000 + EightDigits(lower);
    if (negative && value == 0) return FixedRead::kUnrestorable;
    units = negative ? -int64_t(value) : int64_t(value);
    return FixedRead::kValue;
}
