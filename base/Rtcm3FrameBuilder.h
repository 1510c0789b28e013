#pragma once
// Wraps an RTCM 3 payload into its frame: preamble 0xD3, 6 zero bits, the 10-bit length, the
// payload and its CRC-24Q, as Rtcm3Framer reads it back.

#include <optional>
#include <string>
#include <string_view>

class Rtcm3FrameBuilder {
  public:
    static constexpr size_t kMaxPayloadBytes = 1023;
    // Empty for a payload longer than a frame carries.
    static std::optional<std::string> Frame(std::string_view payload);
};
