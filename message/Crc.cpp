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

// Each byte's value as a hex digit of either case; -1 for any other byte.
constexpr std::array<int8_t, 256> MakeHexDigits() {
    std::array<int8_t, 256> digits{};
    for (int c = 0; c < 256; ++c) {
        digits[size_t(c)] = c >= '0' && c <= '9'   ? int8_t(c - '0')
                            : c >= 'a' && c <= 'f' ? int8_t(c - 'a' + 10)
                            : c >= 'A' && c <= 'F' ? int8_t(c - 'A' + 10)
                                                   : int8_t(-1);
    }
    return digits;
}

constexpr auto kHexDigits = MakeHexDigits();

}  // namespace

int HexDigit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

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

constexpr uint64_t kCrc16X32 = Crc16PowerOfX(32);
constexpr uint64_t kCrc16X64 = Crc16PowerOfX(64);
constexpr uint64_t kCrc16X80 = Crc16PowerOfX(80);
constexpr uint64_t kCrc16X128 = Crc16PowerOfX(128);
constexpr uint64_t kCrc16X192 = Crc16PowerOfX(192);
constexpr uint64_t kCrc16X512 = Crc16PowerOfX(512);
constexpr uint64_t kCrc16X576 = Crc16PowerOfX(576);

// The carry-less product of a (below 2^32) and b (below 2^16).
__attribute__((target("pclmul"))) uint64_t CarrylessProduct(uint64_t a, uint64_t b) {
    return uint64_t(_mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128(int64_t(a)), _mm_cvtsi64_si128(int64_t(b)), 0x00)));
}

bool Crc16CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return can;
}

// For a first block of n bytes (1-16): the shuffle that takes the first n of sixteen loaded
// bytes to a block of 16 - n zeros and them, first byte highest (0x80 gives a zero).
constexpr auto MakeHeadShuffles() {
    std::array<std::array<uint8_t, 16>, 17> shuffles{};
    for (size_t n = 1; n <= 16; ++n) {
        for (size_t lane = 0; lane < 16; ++lane) {
            // Lane 15 - m holds the block's byte m; the first 16 - n of those are zeros.
            const size_t m = 15 - lane;
            shuffles[n][lane] = m < 16 - n ? uint8_t(0x80) : uint8_t(m - (16 - n));
        }
    }
    return shuffles;
}

alignas(16) constexpr auto kHeadShuffles = MakeHeadShuffles();

// Sixteen message bytes as a polynomial's 128 coefficients, first byte highest (loads put it
// lowest).
__attribute__((target("ssse3"))) inline __m128i LoadBlock(const uint8_t* at) {
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
}

// A block n bits ahead of where it stands, reduced: A x^n = A_hi x^(n+64) + A_lo x^n has the
// remainder of A_hi (x^(n+64) mod P) + A_lo (x^n mod P), two carry-less 64 x 16-bit products
// under 80 bits. factors holds x^(n+64) mod P high, x^n mod P low.
__attribute__((target("pclmul"))) inline __m128i FoldAhead(__m128i block, __m128i factors) {
    return _mm_xor_si128(_mm_clmulepi64_si128(block, factors, 0x11), _mm_clmulepi64_si128(block, factors, 0x00));
}

// The message as a polynomial over GF(2), first bit highest; its CRC is its remainder times x^16
// by P = x^16 + x^12 + x^5 + 1. Blocks are folded into the ones behind them, four lanes of blocks
// at a time while the message lasts (the products of one lane wait on each other, not on the
// other lanes'), then the lanes into one.
__attribute__((target("pclmul,ssse3"))) uint16_t Crc16ByFolding(const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (length < 16) return Crc16ByTables(0, bytes, length);
    const __m128i oneBlock = _mm_set_epi64x(int64_t(kCrc16X192), int64_t(kCrc16X128));
    const __m128i fourBlocks = _mm_set_epi64x(int64_t(kCrc16X576), int64_t(kCrc16X512));
    // Leading zeros leave the CRC as it is: a length short of whole blocks starts with a block of
    // zeros and the first bytes, shuffled out of the first sixteen.
    const size_t head = length % 16 == 0 ? 16 : length % 16;
    __m128i folded = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                                      _mm_load_si128(reinterpret_cast<const __m128i*>(kHeadShuffles[head].data())));
    bytes += head;
    length -= head;
    if (length >= 48) {
        __m128i lanes[4] = {folded, LoadBlock(bytes), LoadBlock(bytes + 16), LoadBlock(bytes + 32)};
        for (bytes += 48, length -= 48; length >= 64; bytes += 64, length -= 64) {
            for (int lane = 0; lane < 4; ++lane)
                lanes[lane] = _mm_xor_si128(FoldAhead(lanes[lane], fourBlocks), LoadBlock(bytes + 16 * lane));
        }
        folded = lanes[0];
        for (int lane = 1; lane < 4; ++lane) folded = _mm_xor_si128(FoldAhead(folded, oneBlock), lanes[lane]);
    }
    for (; length > 0; bytes += 16, length -= 16) folded = _mm_xor_si128(FoldAhead(folded, oneBlock), LoadBlock(bytes));
    // The CRC of the folded block is its remainder times x^16, brought down the same way to 32
    // bits: x^16 A = A_hi (x^80 mod P) + A_lo x^16, under 80 bits; its bits from 64 on times
    // (x^64 mod P), under 64; twice its bits from 32 on times (x^32 mod P), under 32. Of those 32
    // bits the upper 16 times x^16 are what the table gives for them as two bytes.
    const __m128i under80 = _mm_xor_si128(_mm_clmulepi64_si128(folded, _mm_cvtsi64_si128(int64_t(kCrc16X80)), 0x01),
                                          _mm_slli_si128(_mm_move_epi64(folded), 2));
    const __m128i under64 = _mm_xor_si128(_mm_clmulepi64_si128(under80, _mm_cvtsi64_si128(int64_t(kCrc16X64)), 0x01),
                                          _mm_move_epi64(under80));
    uint64_t value = uint64_t(_mm_cvtsi128_si64(under64));
    value = CarrylessProduct(value >> 32, kCrc16X32) ^ (value & 0xFFFFFFFFu);
    value = CarrylessProduct(value >> 32, kCrc16X32) ^ (value & 0xFFFFFFFFu);
    const uint8_t upper[2] = {uint8_t(value >> 24), uint8_t(value >> 16)};
    return uint16_t(Crc16ByTables(0, upper, sizeof upper) ^ (value & 0xFFFF));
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
    const int a = HexDigit(digits[0]), b = HexDigit(digits[1]), c = HexDigit(digits[2]), d = HexDigit(digits[3]);
    // Any -1 among them sets the sign of their OR.
    if ((a | b | c | d) < 0) return -1;
    return a << 12 | b << 8 | c << 4 | d;
}
