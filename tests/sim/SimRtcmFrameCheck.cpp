#include "tests/sim/SimRtcmFrameCheck.h"

#include "message/Crc24q.h"

bool SimRtcmHeaderComplete(std::string_view bytes) { return bytes.size() >= kRtcmHeaderSize; }

std::optional<size_t> SimRtcmFrameLength(std::string_view bytes) {
    if (!SimRtcmHeaderComplete(bytes) || uint8_t(bytes[0]) != kRtcmPreamble ||
        (uint8_t(bytes[1]) & 0xFC) != 0)
        return std::nullopt;
    const size_t payload = size_t(uint8_t(bytes[1]) & 0x03) << 8 | uint8_t(bytes[2]);
    return kRtcmHeaderSize + payload + kRtcmCrcSize;
}

bool SimRtcmCrcMatches(std::string_view frame) {
    if (frame.size() < kRtcmHeaderSize + kRtcmCrcSize) return false;
    const size_t covered = frame.size() - kRtcmCrcSize;
    const uint32_t carried = uint32_t(uint8_t(frame[covered])) << 16 |
                             uint32_t(uint8_t(frame[covered + 1])) << 8 | uint8_t(frame[covered + 2]);
    return Crc24q::Compute(reinterpret_cast<const uint8_t*>(frame.data()), covered) == carried;
}
