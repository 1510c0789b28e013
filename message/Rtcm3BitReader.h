#pragma once
// Reads big-endian bit fields of an RTCM 3 payload; a read past its end fails rather than
// reading beyond the bytes given.

#include <cstdint>
#include <optional>
#include <string_view>

class Rtcm3BitReader {
  public:
    explicit Rtcm3BitReader(std::string_view payload) : payload_(payload) {}

    // bits from 1 to 64; empty past the end, after which every read fails.
    std::optional<uint64_t> Unsigned(int bits);
    // Two's complement.
    std::optional<int64_t> Signed(int bits);

  private:
    std::string_view payload_;
    size_t position_ = 0;  // in bits
};
