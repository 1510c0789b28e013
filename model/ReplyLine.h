#pragma once

#include <string>
#include <string_view>

// A reply line without its CR and LF characters, wherever they stand.
inline std::string WithoutLineEnd(std::string_view line) {
    std::string text;
    for (char c : line) {
        if (c != '\r' && c != '\n') text += c;
    }
    return text;
}
