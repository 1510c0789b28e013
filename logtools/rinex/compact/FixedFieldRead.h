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

// The word's first n bytes (lowest addresses; n may pass 8) made '0'.
inline uint64_t ZeroFirst(uint64_t word, size_t n) {
    if (n == 0) return word;
    const uint64_t mask = n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
    return (word & ~mask) | (kEveryByte * '0' & mask);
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
// characters is blank when all blanks, else refused.
template <size_t Width, int Decimals>
FixedRead ReadFixedField(std::string_view field, int64_t& units) {
    static_assert(Width <= 16 && Decimals >= 0 && size_t(Decimals) < Width);
    using namespace fixed_field_read;
    if (field.size() != Width) {
        return field.find_first_not_of(' ') == std::string_view::npos ? FixedRead::kBlank
                                                                        : FixedRead::kUnrestorable;
    }
    // Right-aligned in 16 columns behind blanks: the point is always at the same column.
    char text[16];
    std::memset(text, ' ', 16 - Width);
    std::memcpy(text + 16 - Width, field.data(), Width);
    uint64_t first = 0;
    uint64_t second = 0;
    std::memcpy(&first, text, 8);
    std::memcpy(&second, text + 8, 8);
    size_t at = LeadingBlanks(first);
    if (at == 8) at += LeadingBlanks(second);
    if (at == 16) return FixedRead::kBlank;
    const bool negative = text[at] == '-';
    at += negative ? 1 : 0;
    constexpr size_t kPoint = 16 - size_t(Decimals) - 1;
    if (at > kPoint || text[kPoint] != '.' || (text[at] == '0' && kPoint - at > 1)) return FixedRead::kUnrestorable;

    // The digits without the point, right-aligned in 16 columns, zeros before them.
    char digits[16];
    digits[0] = '0';
    std::memcpy(digits + 1, text, kPoint);
    std::memcpy(digits + 1 + kPoint, text + kPoint + 1, size_t(Decimals));
    std::memcpy(&first, digits, 8);
    std::memcpy(&second, digits + 8, 8);
    const size_t zeros = at + 1;  // the blanks and the sign, moved one column by the point
    first = ZeroFirst(first, zeros);
    second = ZeroFirst(second, zeros > 8 ? zeros - 8 : 0);
    if (!AllDigits(first) || !AllDigits(second)) return FixedRead::kUnrestorable;
    const uint64_t value = uint64_t(EightDigits(first)) * 100000000 + EightDigits(second);
    if (negative && value == 0) return FixedRead::kUnrestorable;
    units = negative ? -int64_t(value) : int64_t(value);
    return FixedRead::kValue;
}
