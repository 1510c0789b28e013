#pragma once
// Whole numbers into text as printf's "%*d" and "%0*d" put them, without a format string: for the
// lines a fast stream makes one per packet.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

// value in decimal, at least width characters: pad ' ' fills on the left, '0' between the sign and
// the digits.
inline void AppendDecimal(std::string& out, int64_t value, int width = 0, char pad = ' ') {
    char digits[24];
    const bool negative = value < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    char* const end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    int fill = width - int(end - digits) - (negative ? 1 : 0);
    if (pad != '0')
        for (; fill > 0; --fill) out += pad;
    if (negative) out += '-';
    for (; fill > 0; --fill) out += '0';
    out.append(digits, size_t(end - digits));
}
