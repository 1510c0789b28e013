#include "message/Crc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
const char kCheckDigits[] = "123456789";
}

TEST(Crc16, XmodemCheckValueAndEmptyInput) {
    EXPECT_EQ(CalcCrc16(kCheckDigits, 9), 0x31C3);
    EXPECT_EQ(CalcCrc16(kCheckDigits, 0), 0);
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
