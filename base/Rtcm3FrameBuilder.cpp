#include "base/Rtcm3FrameBuilder.h"

#include <cstdint>

#include "message/Crc24q.h"

namespace {
constexpr char kPreamble = char(0xD3);
}

std::optional<std::string> Rtcm3FrameBuilder::Frame(std::string_view payload) {
    if (payload.size() > kMaxPayloadBytes) return std::nullopt;
    std::string frame;
    frame.reserve(payload.size() + 6);
    frame.push_back(kPreamble);
    frame.push_back(char(payload.size() >> 8));
    frame.push_back(char(payload.size() & 0xFF));
    frame.append(payload);
    const uint32_t crc = Crc24q::Compute(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
    frame.push_back(char((crc >> 16) & 0xFF));
    frame.push_back(char((crc >> 8) & 0xFF));
    frame.push_back(char(crc & 0xFF));
    return frame;
}
