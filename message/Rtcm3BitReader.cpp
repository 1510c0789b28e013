#include "message/Rtcm3BitReader.h"

std::optional<uint64_t> Rtcm3BitReader::Unsigned(int bits) {
    if (bits < 1 || bits > 64 || position_ + static_cast<size_t>(bits) > payload_.size() * 8) {
        position_ = payload_.size() * 8 + 1;
        return std::nullopt;
    }
    uint64_t value = 0;
    for (int i = 0; i < bits; ++i, ++position_) {
        const auto byte = static_cast<uint8_t>(payload_[position_ / 8]);
        value = value << 1 | ((byte >> (7 - position_ % 8)) & 1u);
    }
    return value;
}

std::optional<int64_t> Rtcm3BitReader::Signed(int bits) {
    const auto value = Unsigned(bits);
    if (!value) return std::nullopt;
    if (bits < 64 && (*value >> (bits - 1)) & 1u) return static_cast<int64_t>(*value) - (int64_t{1} << bits);
    return static_cast<int64_t>(*value);
}
