#pragma once
// Bit-by-bit reflected CRC-32 from 0xFFFFFFFF without final inversion: an independent check of the
// table-driven one the loaders use.

#include <cstdint>
#include <vector>

inline uint32_t Crc32Bitwise(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}
