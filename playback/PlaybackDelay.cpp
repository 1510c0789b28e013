/*
 * Parse skips leading whitespace, reads only the leading digits and clamps them: "  80ms" gives
 * 80, "10" gives 25.
 */
#include "playback/PlaybackDelay.h"

#include <cctype>

int PlaybackDelay::Parse(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping mid-read caps long digit runs: "99999" returns 65535 at its fifth digit.
        if (value > kMaximumMs) return kMaximumMs;
    }
    return value < kMinimumMs ? kMinimumMs : int(value);
}
