#pragma once
// Writes the big-endian bit fields of an RTCM 3 payload, the counterpart of Rtcm3BitReader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class RtcmBitWriter {
  public:
    // The low bits of value; bits from 1 to 64.
    void Unsigned(int bits, uint64_t value);
    // Two's complement.
    void Signed(int bits, int64_t value);
    // Sign bit, then the magnitude in bits - 1 (the GLONASS fields).
    void SignMagnitude(int bits, int64_t value);
    // A counter of 8 bits, then the characters: at most 31 of them, as the descriptors allow.
    void CountedText(std::string_view text);

    size_t BitCount() const { return bitCount_; }
    // The payload so far, its last byte filled with zero bits.
    const std::string& Bytes() const { return bytes_; }

  private:
    std::string bytes_;
    size_t bitCount_ = 0;
};
