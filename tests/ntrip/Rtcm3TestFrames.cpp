#include "tests/ntrip/Rtcm3TestFrames.h"

#include <cmath>

#include "message/Crc24q.h"

Rtcm3PayloadBits& Rtcm3PayloadBits::Put(uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        if (used_ == 0) bytes_ += '\0';
        if ((value >> i) & 1u) bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> used_));
        used_ = (used_ + 1) % 8;
    }
    return *this;
}

Rtcm3PayloadBits& Rtcm3PayloadBits::PutSigned(int64_t value, int bits) {
    return Put(static_cast<uint64_t>(value) & ((uint64_t{1} << bits) - 1), bits);
}

std::string Rtcm3Frame(const std::string& payload, uint8_t reservedBits) {
    std::string frame;
    frame += static_cast<char>(0xD3);
    frame += static_cast<char>((reservedBits << 2) | (payload.size() >> 8 & 3));
    frame += static_cast<char>(payload.size() & 0xFF);
    frame += payload;
    const uint32_t crc = Crc24q::Compute(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
    frame += static_cast<char>(crc >> 16);
    frame += static_cast<char>(crc >> 8 & 0xFF);
    frame += static_cast<char>(crc & 0xFF);
    return frame;
}

std::string Rtcm3MessageFrame(int messageNumber, size_t size) {
    Rtcm3PayloadBits bits;
    bits.Put(static_cast<uint64_t>(messageNumber), 12).Put(0xA, 4);
    // No preamble byte in the filler, so a damaged frame is one broken frame and no more.
    for (size_t i = 2; i < size; ++i) {
        const uint64_t filler = (i * 37 + 11) & 0xFF;
        bits.Put(filler == 0xD3 ? 0 : filler, 8);
    }
    return Rtcm3Frame(bits.Bytes());
}

std::string Rtcm3StationPayload(int stationId, double x, double y, double z, double antennaHeightM) {
    const bool withHeight = antennaHeightM >= 0;
    Rtcm3PayloadBits bits;
    bits.Put(withHeight ? 1006 : 1005, 12).Put(static_cast<uint64_t>(stationId), 12);
    bits.Put(0, 6).Put(1, 1).Put(1, 1).Put(0, 1).Put(0, 1);
    bits.PutSigned(std::llround(x * 10000), 38);
    bits.Put(0, 1).Put(0, 1);
    bits.PutSigned(std::llround(y * 10000), 38);
    bits.Put(0, 2);
    bits.PutSigned(std::llround(z * 10000), 38);
    if (withHeight) bits.Put(static_cast<uint64_t>(std::llround(antennaHeightM * 10000)), 16);
    return bits.Bytes();
}
