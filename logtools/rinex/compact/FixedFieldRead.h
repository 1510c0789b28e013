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
// text right-aligned in 16 columns behind blanks as one 128-bit word, the first column lowest.
template <size_t Width, int Decimals>
[[gnu::always_inline]] inline FixedRead ReadFixedField(std::string_view field, int64_t& units) {
    static_assert(Width > 8 && Width <= 16 && Decimals >= 0 && size_t(Decimals) < Width);
    using namespace fixed_field_read;
    using Word = unsigned __int128;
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
    const Word text = Word(tail) << 64 | first;
    // Past the blanks, the padded column i is the field's i - kPad.
    const auto column = [&field](size_t i) { return field[i - kPad]; };
    const bool negative = column(at) == '-';
    at += negative ? 1 : 0;
    constexpr size_t kPoint = 16 - size_t(Decimals) - 1;
    if (at > kPoint || column(kPoint) != '.' || (column(at) == '0' && kPoint - at > 1))
        return FixedRead::kUnrestorable;

    // The digits without the point, right-aligned in 16 columns, zeros before them: the columns
    // before the point move one on, over it; the blanks and the sign (moved too) become zeros.
    constexpr Word kBefore = (Word(1) << (8 * kPoint)) - 1;
    constexpr Word kAfter = ~((Word(1) << (8 * (kPoint + 1))) - 1);
    Word digits = (text & kBefore) << 8 | (text & kAfter);
    const size_t zeros = at + 1;
    const Word zeroMask = zeros >= 16 ? ~Word(0) : (Word(1) << (8 * zeros)) - 1;
    digits = (digits & ~zeroMask) | ((Word(kEveryByte * '0') << 64 | kEveryByte * '0') & zeroMask);
    const uint64_t upper = uint64_t(digits);       // the first eight digits
    const uint64_t lower = uint64_t(digits >> 64);  // the last eight
    if (!AllDigits(upper) || !AllDigits(lower)) return FixedRead::kUnrestorable;
    const uint64_t value = uint64_t(EightDigits(upper)) * 100000000 + EightDigits(lower);
    if (negative && value == 0) return FixedRead::kUnrestorable;
    units = negative ? -int64_t(value) : int64_t(value);
    return FixedRead::kValue;
}
