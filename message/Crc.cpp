#include "message/Crc.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// Slice k, entry b: the CRC-16 of byte b followed by k zero bytes, so sixteen bytes are folded
// into the register with sixteen look-ups and no dependency between them (the register waits for
// one fold per sixteen bytes).
constexpr std::array<std::array<uint16_t, 256>, 16> MakeCrc16Slices() {
    std::array<std::array<uint16_t, 256>, 16> slices{};
    slices[0] = g_crc16Table;
    for (size_t k = 1; k < slices.size(); ++k) {
        for (unsigned b = 0; b < 256; ++b) {
            const uint16_t previous = slices[k - 1][b];
            slices[k][b] = uint16_t((previous << 8) ^ g_crc16Table[previous >> 8]);
        }
    }
    return slices;
}

constexpr auto kCrc16Slices = MakeCrc16Slices();

}  // namespace

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace crc_detail {

uint16_t Crc16ByTables(uint16_t reg, const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const auto& t = kCrc16Slices;
    for (; length >= 16; length -= 16, bytes += 16) {
        reg = uint16_t(t[15][bytes[0] ^ (reg >> 8)] ^ t[14][bytes[1] ^ (reg & 0xFF)] ^ t[13][bytes[2]] ^
                       t[12][bytes[3]] ^ t[11][bytes[4]] ^ t[10][bytes[5]] ^ t[9][bytes[6]] ^ t[8][bytes[7]] ^
                       t[7][bytes[8]] ^ t[6][bytes[9]] ^ t[5][bytes[10]] ^ t[4][bytes[11]] ^ t[3][bytes[12]] ^
                       t[2][bytes[13]] ^ t[1][bytes[14]] ^ t[0][bytes[15]]);
    }
    for (; length > 0; --length, ++bytes) reg = uint16_t((reg << 8) ^ g_crc16Table[(reg >> 8) ^ *bytes]);
    return reg;
}

#if defined(__x86_64__)

// x^n mod x^16 + x^12 + x^5 + 1.
constexpr uint64_t Crc16PowerOfX(int n) {
    uint32_t remainder = 1;
    for (int i = 0; i < n; ++i) {
        remainder <<= 1;
        if (remainder & 0x10000) remainder ^= 0x11021;
    }
    return remainder;
}

constexpr uint64_t kCrc16X128 = Crc16PowerOfX(128);
constexpr uint64_t kCrc16X192 = Crc16PowerOfX(192);

bool Crc16CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return can;
}

// The message as a polynomial over GF(2), first bit highest; its CRC is its remainder times x^16
// by P = x^16 + x^12 + x^5 + 1. A 128-bit block A followed by 128 more bits B leaves the remainder
// of A x^128 + B, and A x^128 = A_hi x^192 + A_lo x^128 has that of A_hi (x^192 mod P) +
// A_lo (x^128 mod P): two carry-less 64 x 16-bit products, under 80 bits, that take A's place.
__attribute__((target("pclmul,ssse3"))) uint16_t Crc16ByFolding(const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (length < 16) return Crc16ByTables(0, bytes, length);
    // Loads put the first byte lowest; the polynomial wants it highest.
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i factors = _mm_set_epi64x(int64_t(kCrc16X192), int64_t(kCrc16X128));
    __m128i folded = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reverse);
    for (bytes += 16, length -= 16; length >= 16; bytes += 16, length -= 16) {
        const __m128i next = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reverse);
        folded = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(folded, factors, 0x11),
                                             _mm_clmulepi64_si128(folded, factors, 0x00)),
                               next);
    }
    alignas(16) uint8_t block[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(block), _mm_shuffle_epi8(folded, reverse));
    return Crc16ByTables(Crc16ByTables(0, block, sizeof block), bytes, length);
}

#else

bool Crc16CanFold() { return false; }
uint16_t Crc16ByFolding(const void* data, size_t length) { return Crc16ByTables(0, data, length); }

#endif

}  // namespace crc_detail

uint16_t CalcCrc16(const void* data, size_t length) {
    // Below two blocks the tables are as quick.
    if (length >= 32 && crc_detail::Crc16CanFold()) return crc_detail::Crc16ByFolding(data, length);
    return crc_detail::Crc16ByTables(0, data, length);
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
