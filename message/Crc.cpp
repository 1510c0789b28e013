#include "message/Crc.h"

namespace {

constexpr std::array<uint32_t, 256> MakeCrc32Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t reg = i;
        for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
        table[i] = reg;
    }
    return table;
}

constexpr auto kCrc32Table = MakeCrc32Table();

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

uint16_t CalcCrc16(const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint16_t reg = 0;
    for (size_t i = 0; i < length; ++i) reg = uint16_t((reg << 8) ^ g_crc16Table[(reg >> 8) ^ bytes[i]]);
    return reg;
}

uint32_t UpdateCrc32(uint32_t crc, const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ kCrc32Table[(crc ^ bytes[i]) & 0xFF];
    return crc;
}

int ParseHex4(const char* digits) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = HexDigit(digits[i]);
        if (digit < 0) return -1;
        value = (value << 4) | digit;
    }
    return value;
}
