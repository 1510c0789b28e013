#include "tests/sim/SimWireUnits.h"

#include <cstdint>

#include "message/CZephMessageBase.h"

namespace {

// "[" + name + "]": a bracket not closed within this many bytes opens no frame.
constexpr size_t kMaxBracketedName = kMaxFrameNameLength + 2;

bool EndsInB(std::string_view name) { return !name.empty() && (name.back() == 'B' || name.back() == 'b'); }

// Length of the "[NAME]" that opens a frame, 0 when bytes open none.
size_t FrameNameLength(std::string_view bytes) {
    if (bytes.empty() || bytes[0] != '[') return 0;
    const size_t close = bytes.find(']');
    if (close == std::string_view::npos || close >= kMaxBracketedName) return 0;
    return EndsInB(bytes.substr(1, close - 1)) ? close + 1 : 0;
}

// The frame's length field when bytes open a frame with a usable one; 0 otherwise.
size_t FrameLengthField(std::string_view bytes, size_t nameLength) {
    if (nameLength == 0 || bytes.size() < nameLength + 2) return 0;
    const size_t length = uint8_t(bytes[nameLength]) | size_t(uint8_t(bytes[nameLength + 1])) << 8;
    const bool usable = length >= size_t(kFrameHeaderSize) && nameLength + length <= size_t(kMaxFrameSize);
    return usable ? length : 0;
}

}  // namespace

size_t CompleteUnitLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const size_t nameLength = FrameNameLength(bytes);
    if (nameLength > 0 && bytes.size() < nameLength + 2) return 0;
    const size_t frameLength = FrameLengthField(bytes, nameLength);
    if (frameLength > 0) {
        const size_t body = nameLength + frameLength;
        if (bytes.size() <= body) return 0;
        const size_t trailer = bytes[body] == '*' ? kFrameTrailerSize : 2;
        return bytes.size() >= body + trailer ? body + trailer : 0;
    }
    const size_t end = bytes.find("\r\n");
    return end == std::string_view::npos ? 0 : end + 2;
}

bool IsBinaryFrameUnit(std::string_view unit) {
    return FrameLengthField(unit, FrameNameLength(unit)) > 0 && CompleteUnitLength(unit) == unit.size();
}
