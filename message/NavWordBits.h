#pragma once
// Bit fields of the broadcast navigation words (GPS subframes, GLONASS strings) as the receiver
// forwards them: 24-bit words, most significant byte first.

#include <cstdint>

#include "message/ByteCodec.h"

// 2 to the power exponent, exactly: the scale factors of the navigation fields.
constexpr double Pow2(int exponent) {
    double value = 1.0;
    for (; exponent > 0; --exponent) value *= 2.0;
    for (; exponent < 0; ++exponent) value /= 2.0;
    return value;
}

// Bits lo..hi (inclusive, bit 0 the least significant) of word.
constexpr uint32_t Bits(uint32_t word, int lo, int hi) {
    const int count = hi - lo + 1;
    const uint32_t mask = count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1u);
    return (word >> lo) & mask;
}

// The low `bits` bits of value as a two's-complement number.
constexpr int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    value &= (sign << 1) - 1u;
    return int32_t(value ^ sign) - int32_t(sign);
}

// GLONASS fields are sign and magnitude, not two's complement.
constexpr double SignMagnitude(uint32_t magnitude, uint32_t signBit, double scale) {
    const double value = double(magnitude) * scale;
    return signBit != 0 ? -value : value;
}

// Reads a 24-bit navigation word, most significant byte first.
inline uint32_t ReadNavWord(ByteCursor& cursor) {
    uint32_t word = cursor.U8();
    word = (word << 8) | cursor.U8();
    return (word << 8) | cursor.U8();
}

// One GLONASS navigation string as the receiver forwards it: three 32-bit words.
struct GlonassString {
    uint32_t w0 = 0, w1 = 0, w2 = 0;
};

inline GlonassString ReadGlonassString(ByteCursor& cursor) {
    GlonassString s;
    s.w0 = cursor.U32();
    s.w1 = cursor.U32();
    s.w2 = cursor.U32();
    return s;
}
