#include "message/Crc24q.h"

#include <array>

namespace {

constexpr uint32_t kPolynomial = 0x1864CFB;

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= kPolynomial;
        }
        table[i] = crc & 0xFFFFFF;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc24q::Compute(const uint8_t* bytes, size_t length) {
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) crc = ((crc << 8) & 0xFFFFFF) ^ kTable[(crc >> 16) ^ bytes[i]];
    return crc;
}
