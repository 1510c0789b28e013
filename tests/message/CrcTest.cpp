#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "message/Crc.h"
#include "tests/support/NoiseBytes.h"

namespace {
const char kCheckDigits[] = "123456789";

// The definition itself: one bit at a time, polynomial 0x1021, most significant bit first.
uint16_t BitwiseCrc16(const uint8_t* bytes, size_t length) {
    uint16_t reg = 0;
    for (size_t i = 0; i < length; ++i) {
        reg = uint16_t(reg ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit) reg = uint16_t((reg & 0x8000) ? (reg << 1) ^ 0x1021 : reg << 1);
    }
    return reg;
}
}  // namespace

TEST(Crc16, XmodemCheckValueAndEmptyInput) {
    EXPECT_EQ(CalcCrc16(kCheckDigits, 9), 0x31C3);
    EXPECT_EQ(CalcCrc16(kCheckDigits, 0), 0);
}

// Every length from 0 to 80 at every start offset within 16 bytes, over pseudo-random bytes, so
// each split between the sixteen-byte steps and the byte-wise tail meets every alignment.
TEST(Crc16, AgreesWithTheBitwiseFormAtEveryLengthAndAlignment) {
    const std::string noise = NoiseBytes(4096);
    const std::vector<uint8_t> bytes(noise.begin(), noise.end());
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t length = 0; length <= 80; ++length) {
            ASSERT_EQ(CalcCrc16(bytes.data() + offset, length), BitwiseCrc16(bytes.data() + offset, length))
                << "offset " << offset << ", length " << length;
        }
    }
    for (size_t length : {1000u, 2041u, 4000u}) {
        EXPECT_EQ(CalcCrc16(bytes.data() + 3, length), BitwiseCrc16(bytes.data() + 3, length)) << length;
    }
    // A run of 0xFF and of zeros reach the table entries at both ends.
    const std::vector<uint8_t> ones(37, 0xFF), zeros(37, 0);
    EXPECT_EQ(CalcCrc16(ones.data(), ones.size()), BitwiseCrc16(ones.data(), ones.size()));
    EXPECT_EQ(CalcCrc16(zeros.data(), zeros.size()), 0);
}

// Each way CalcCrc16 may take on its own, whatever this CPU makes it choose: every length to 80 at
// every alignment, then random lengths up to a few frames at random alignments.
TEST(Crc16, TablesAndFoldingAgreeWithTheBitwiseForm) {
    const std::string noise = NoiseBytes(8192);
    const std::vector<uint8_t> bytes(noise.begin(), noise.end());
    const bool canFold = crc_detail::Crc16CanFold();
    const auto expectBoth = [&](size_t offset, size_t length) {
        const uint8_t* data = bytes.data() + offset;
        const uint16_t expected = BitwiseCrc16(data, length);
        ASSERT_EQ(crc_detail::Crc16ByTables(0, data, length), expected)
            << "tables, offset " << offset << ", length " << length;
        if (canFold) {
            ASSERT_EQ(crc_detail::Crc16ByFolding(data, length), expected)
                << "folding, offset " << offset << ", length " << length;
        }
    };
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t length = 0; length <= 80; ++length) expectBoth(offset, length);
    }
    std::mt19937 random(1021);
    for (int i = 0; i < 3000; ++i) expectBoth(random() % 64, random() % 8000);
    // The tables continue a register: two pieces give the CRC of the whole.
    EXPECT_EQ(crc_detail::Crc16ByTables(crc_detail::Crc16ByTables(0, bytes.data(), 333), bytes.data() + 333, 700),
              BitwiseCrc16(bytes.data(), 1033));
}

TEST(Crc16, TableStartsWithThePolynomialMultiples) {
    EXPECT_EQ(g_crc16Table[0], 0x0000);
    EXPECT_EQ(g_crc16Table[1], 0x1021);
    EXPECT_EQ(g_crc16Table[2], 0x2042);
    EXPECT_EQ(g_crc16Table[3], 0x3063);
    EXPECT_EQ(g_crc16Table[255], 0x1EF0);
}

TEST(Crc32, CommonCheckValueWithCallerInversion) {
    EXPECT_EQ(~UpdateCrc32(0xFFFFFFFFu, kCheckDigits, 9), 0xCBF43926u);
    EXPECT_EQ(UpdateCrc32(0, kCheckDigits, 9), 0x2DFD2D88u);
}

TEST(Crc32, FeedingInPiecesGivesTheSameResult) {
    uint32_t crc = 0xFFFFFFFFu;
    crc = UpdateCrc32(crc, kCheckDigits, 4);
    crc = UpdateCrc32(crc, kCheckDigits + 4, 5);
    EXPECT_EQ(~crc, 0xCBF43926u);
}

TEST(ParseHex4, Cases) {
    struct Case {
        const char* digits;
        int expected;
    };
    const Case cases[] = {
        {"31c3", 0x31C3}, {"31C3", 0x31C3}, {"FFFF", 65535}, {"ffff", 65535}, {"0000", 0},
        {"0a9F", 0x0A9F}, {"G1C3", -1},     {"31G3", -1},    {"31CG", -1},    {" 1C3", -1},
        {"31C ", -1},     {"-123", -1},     {"12\r\n", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHex4(c.digits), c.expected) << c.digits;
}

TEST(HexDigit, EveryByteValue) {
    for (int c = 0; c < 256; ++c) {
        const std::string digits = "0123456789abcdef";
        const std::string upper = "0123456789ABCDEF";
        int expected = -1;
        if (const size_t at = digits.find(char(c)); c != 0 && at != std::string::npos) expected = int(at);
        if (const size_t at = upper.find(char(c)); c != 0 && at != std::string::npos) expected = int(at);
        EXPECT_EQ(HexDigit(char(c)), expected) << "byte " << c;
        // The byte in each place of four digits: a number only when it is a digit.
        for (int place = 0; place < 4; ++place) {
            std::string four = "7f7F";
            four[size_t(place)] = char(c);
            const int value = ParseHex4(four.data());
            if (expected < 0) {
                EXPECT_EQ(value, -1) << "byte " << c << " at " << place;
            } else {
                EXPECT_EQ((value >> (12 - 4 * place)) & 0xF, expected) << "byte " << c << " at " << place;
            }
        }
    }
}
