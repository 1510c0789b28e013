#pragma once
// The integer at the start of a text, read the way the C library's strtol reads it: leading
// blanks, an optional sign, then decimal digits up to the first other character.

#include <cstdint>
#include <string_view>

class LeadingDecimal {
  public:
    // Values beyond this magnitude are held at it, so a caller can tell an overflow apart.
    static constexpr int64_t kSaturation = INT64_C(1000000000000000000);

    // Text without digits gives 0. consumed, when given, receives how many characters the number
    // took (blanks and sign included), 0 when there were no digits.
    static int64_t Read(std::string_view text, size_t* consumed = nullptr);
    static int32_t Saturate32(int64_t value) {
        return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
    }
    // Read, held within the 32-bit range.
    static int32_t ReadSaturated32(std::string_view text);
    // Whether Read's value fits 32 bits.
    static bool FitsInt32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }
};
