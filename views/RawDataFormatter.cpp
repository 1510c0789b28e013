#include "views/RawDataFormatter.h"

#include <cctype>
#include <algorithm>
#include <cstdint>

#include "flexio/FlexIOTypes.h"
#include "widgets/DecimalText.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

// The bytes without the CR and LF characters at their end.
std::string WithoutLineEnd(const char* data, size_t length) {
    while (length > 0 && (data[length - 1] == '\r' || data[length - 1] == '\n')) --length;
    return std::string(data, length);
}

// prefix + separator + "Len" + the length.
std::string LengthLine(const std::string& prefix, const char* separator, size_t length) {
    std::string line = prefix;
    line += separator;
    line += "Len";
    AppendDecimal(line, int64_t(length));
    return line;
}

// "[PVT1B]": a binary frame, named by the letter before its closing bracket.
bool IsBinaryFrameName(const std::string& name) {
    return name.size() >= 2 && std::toupper(static_cast<unsigned char>(name[name.size() - 2])) == 'B';
}

}  // namespace

std::string RawDataFormatter::Format(Mode mode, int type, const std::string& name, const char* data,
                                     size_t length) {
    switch (mode) {
        case Mode::Ascii:
            return FormatAscii(type, name, data, length);
        case Mode::Hex:
            return FormatHex(type, name, data, length);
        case Mode::Nmea:
            return type == PACKET_NMEA ? WithoutLineEnd(data, length) + kLineEnd : std::string();
    }
    return std::string();
}

std::string RawDataFormatter::FormatAscii(int type, const std::string& name, const char* data,
                                          size_t length) {
    if (type == PACKET_ZEPH) {
        if (IsBinaryFrameName(name)) return LengthLine(name, "... ", length) + kLineEnd;
        return WithoutLineEnd(data, length) + kLineEnd;
    }
    if (type == PACKET_NMEA) return WithoutLineEnd(data, length) + kLineEnd;
    if (type == PACKET_RAW) {
        std::string line = LengthLine("[CHAF]", "...", length) + " : ";
        for (size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(data[i]);
            line += c >= 0x20 && c <= 0x7E ? char(c) : '.';
        }
        return line + kLineEnd;
    }
    return LengthLine("[UNDEFINED]", "...", length) + kLineEnd;
}

std::string RawDataFormatter::FormatHex(int type, const std::string& name, const char* data, size_t length) {
    std::string line;
    size_t first = 0;
    if (type == PACKET_ZEPH) {
        line = name;
        // A bracketed message's label is its first bytes: shown once, as text.
        if (name.size() <= length && std::string(data, name.size()) == name) first = name.size();
    } else if (type == PACKET_NMEA) {
        line = "[NMEA]";
    } else if (type == PACKET_RAW) {
        line = "[CHAF]";
    } else {
        line = "[UNDEFINED]";
    }
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    line.reserve(line.size() + 3 * (length - std::min(first, length)) + 2);
    for (size_t i = first; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        line += kHexDigits[byte >> 4];
        line += kHexDigits[byte & 0xF];
        line += ' ';
    }
    return line + kLineEnd;
}
