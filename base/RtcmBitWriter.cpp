#include "base/RtcmBitWriter.h"

#include <algorithm>

namespace {
constexpr size_t kMaxDescriptorCharacters = 31;
}

void RtcmBitWriter::Unsigned(int bits, uint64_t value) {
    for (int bit = bits - 1; bit >= 0; --bit) {
        if (bitCount_ % 8 == 0) bytes_.push_back('\0');
        if ((value >> bit) & 1u) bytes_.back() = char(uint8_t(bytes_.back()) | (0x80u >> (bitCount_ % 8)));
        ++bitCount_;
    }
}

void RtcmBitWriter::Signed(int bits, int64_t value) { Unsigned(bits, uint64_t(value)); }

void RtcmBitWriter::SignMagnitude(int bits, int64_t value) {
    Unsigned(1, value < 0 ? 1 : 0);
    Unsigned(bits - 1, uint64_t(value < 0 ? -value : value));
}

void RtcmBitWriter::CountedText(std::string_view text) {
    const size_t count = std::min(text.size(), kMaxDescriptorCharacters);
    Unsigned(8, count);
    for (size_t i = 0; i < count; ++i) Unsigned(8, uint8_t(text[i]));
}
