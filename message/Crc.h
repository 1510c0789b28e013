#pragma once
// Checksums of the receiver's frames and upload blocks.

#include <array>
#include <cstddef>
#include <cstdint>

namespace crc_detail {
constexpr std::array<uint16_t, 256> MakeCrc16Table() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned reg = i << 8;
        for (int bit = 0; bit < 8; ++bit) reg = (reg & 0x8000) ? (reg << 1) ^ 0x1021 : reg << 1;
        table[i] = uint16_t(reg);
    }
    return table;
}
}  // namespace crc_detail

// CRC-16/XMODEM table: entry i is the CRC of byte i, polynomial 0x1021, most significant bit first.
inline constexpr std::array<uint16_t, 256> g_crc16Table = crc_detail::MakeCrc16Table();

// CRC-16/XMODEM (initial value 0, no reflection, no final XOR) over length bytes.
uint16_t CalcCrc16(const void* data, size_t length);

// The two ways CalcCrc16 takes, for tests to hold against each other.
namespace crc_detail {
// Sixteen table look-ups per sixteen bytes, continued from reg; any CPU.
uint16_t Crc16ByTables(uint16_t reg, const void* data, size_t length);
// True when the CPU multiplies without carries (x86-64 PCLMULQDQ and SSSE3).
bool Crc16CanFold();
// Sixteen bytes at a time folded with carry-less multiplies, the rest by the tables. Only when
// Crc16CanFold().
uint16_t Crc16ByFolding(const void* data, size_t length);
}  // namespace crc_detail

// Reflected CRC-32 (polynomial 0xEDB88320) continued from crc, with no inversion inside:
// start from 0xFFFFFFFF and invert the result for the common CRC-32.
uint32_t UpdateCrc32(uint32_t crc, const void* data, size_t length);

// Four hexadecimal digits (either case), most significant first, as 0..65535; -1 if any
// of the four characters is not a hexadecimal digit.
int ParseHex4(const char* digits);
// The value of one hex digit of either case; -1 for any other character.
int HexDigit(char c);
