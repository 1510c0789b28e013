#pragma once
// Received bytes as display text: one character per byte, never past the byte count.

#include <string>
#include <string_view>

class PacketText {
  public:
    // At most length bytes, ending early at a zero byte.
    static std::string FromBytes(const char* bytes, size_t length);
    // The text with every CR and LF removed.
    static std::string WithoutLineEnds(std::string_view text);
};
