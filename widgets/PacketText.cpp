/*
 * Turns received bytes into text that stops at the first zero byte, and strips CR and LF for
 * one-line display.
 */
#include "widgets/PacketText.h"

#include <cstring>

std::string PacketText::FromBytes(const char* bytes, size_t length) {
    if (bytes == nullptr) return {};
    // memchr looks at only length bytes, so a buffer with no terminator is read no further than
    // its count.
    const void* zero = std::memchr(bytes, 0, length);
    const size_t used =
        zero == nullptr ? length : static_cast<size_t>(static_cast<const char*>(zero) - bytes);
    return std::string(bytes, used);
}

std::string PacketText::WithoutLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != '\r' && c != '\n') result += c;
    }
    return result;
}
