#pragma once
// The two kinds of differencing of Compact RINEX: numbers by differences of rising order up to a
// fixed order, and text by marking the characters that changed.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "logtools/rinex/FixedField.h"

// One arc of a number series (a satellite's observable, or the receiver clock). After a start the
// first value is written whole with its order ("3&value"); then each value as the difference of
// the next order, until the arc's order is reached and kept.
class DifferenceArc {
  public:
    static constexpr int kMaxOrder = 9;
    // A difference beyond this (in units of the last decimal) starts the arc again.
    static constexpr int64_t kRestartLimit = 10'000'000'000;

    // The most characters Encode writes: the order, '&' and a whole int64_t with its sign.
    static constexpr size_t kMaxEncodedChars = 2 + 20;

    void Reset() { levels_ = 0; }

    // Appends the value's text to out: "<order>&<value>" when the arc was not started or the
    // difference is beyond kRestartLimit, else the difference. order: 1..kMaxOrder.
    void Encode(int64_t value, int order, std::string& out);
    // The same into room for kMaxEncodedChars at out; gives the end of what it wrote.
    char* Encode(int64_t value, int order, char* out);
    // The inverse: takes a started arc's difference of the order it has reached, or starts the arc.
    void Start(int64_t value, int order);
    int64_t Decode(int64_t difference);

  private:
    // Encode but for an arc of the third order that has reached it.
    char* EncodeOther(int64_t value, int order, char* out);

    int order_ = 0;
    int levels_ = 0;  // stored differences: the last value, then its first, second... differences
    std::array<int64_t, kMaxOrder + 1> history_{};
};

// The text difference of line against previous: a blank where the character is the same, the new
// character where it changed, '&' where it became a blank; trailing blanks left out.
void AppendTextDifference(std::string_view previous, std::string_view line, std::string& out);
// The same into room for the longer of the two at out; gives the end of what it kept.
char* PutTextDifference(std::string_view previous, std::string_view line, char* out);
// The inverse: applies difference to previous in place.
void ApplyTextDifference(std::string_view difference, std::string& previous);

// Writes a whole number in decimal into room for 20 characters at out; gives the end of what it
// wrote.
inline char* PutInteger(int64_t value, char* out) {
    uint64_t magnitude = uint64_t(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    if (magnitude < 10) {
        *out = char('0' + magnitude);
        return out + 1;
    }
    // The digits counted from the magnitude's bits, then written right-aligned to their end.
    static constexpr auto kPowers = [] {
        std::array<uint64_t, 20> powers{};
        for (int n = 0; n < 20; ++n) powers[size_t(n)] = fixed_field::PowerOfTen(n);
        return powers;
    }();
    const int estimate = (std::bit_width(magnitude) * 1233) >> 12;
    char* const end = out + estimate + (magnitude < kPowers[size_t(estimate)] ? 0 : 1);
    fixed_field::PutWhole(magnitude, end);
    return end;
}

// The usual case, an arc of the third order that has reached it, inline with its differences
// unrolled; a jump beyond the limit starts it again.
inline char* DifferenceArc::Encode(int64_t value, int order, char* out) {
    if (levels_ > 3 && order_ == 3) {
        const int64_t first = value - history_[0];
        const int64_t second = first - history_[1];
        const int64_t third = second - history_[2];
        if (third <= kRestartLimit && third >= -kRestartLimit) {
            history_[0] = value;
            history_[1] = first;
            history_[2] = second;
            history_[3] = third;
            return PutInteger(third, out);
        }
    }
    return EncodeOther(value, order, out);
}
