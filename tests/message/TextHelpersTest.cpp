#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "message/TextHelpers.h"

namespace {

TEST(FormatStringTest, FormatsArguments) {
    EXPECT_EQ(FormatString("%d-%s-%c", -42, "ab", 'z'), "-42-ab-z");
    EXPECT_EQ(FormatString("%08.3f|%X", 3.14159, 0xBEEFu), "0003.142|BEEF");
    EXPECT_EQ(FormatString("%s", ""), "");
}

// Lengths around the size of the first formatting attempt, and well beyond it.
TEST(FormatStringTest, LongResultsAreComplete) {
    for (const size_t length : {0u, 1u, 255u, 256u, 257u, 1000u, 70000u}) {
        const std::string text(length, 'x');
        const std::string result = FormatString("<%s>", text.c_str());
        EXPECT_EQ(result.size(), length + 2) << length;
        EXPECT_EQ(result, "<" + text + ">") << length;
    }
}

TEST(NumberLocaleTest, DecimalCommaLocaleDoesNotLeakIntoNumbers) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // The locale really uses a decimal comma.
    char native[16];
    std::snprintf(native, sizeof(native), "%.2f", 1.5);
    EXPECT_STREQ(native, "1,50");

    EXPECT_EQ(FormatString("%.2f", 1.5), "1.50");
    EXPECT_EQ(StringToDouble("1.5"), 1.5);

    // The thread's own locale is back after formatting.
    std::snprintf(native, sizeof(native), "%.2f", 1.5);
    EXPECT_STREQ(native, "1,50");

    std::setlocale(LC_ALL, "C");
}

struct ReplyFieldCase {
    const char* reply;
    int index;
    bool removeSpaces;
    const char* expected;
};

TEST(GetReplyFieldTest, SplitsReplyFields) {
    const ReplyFieldCase cases[] = {
        {"[ANTENNAHEIGHT]ON,120,35,80", 0, false, "ON"},
        {"[ANTENNAHEIGHT]ON,120,35,80", 1, false, "120"},
        {"[ANTENNAHEIGHT]ON,120,35,80", 3, false, "80"},
        {"[ANTENNAHEIGHT]ON,120,35,80", 4, false, ""},
        {"[ANTENNAHEIGHT]ON,120,35,80", 99, false, ""},
        {"[ANTENNAHEIGHT]ON,120,35,80", -1, false, ""},  // the keyword is never a field
        {"[ANTENNAHEIGHT]ON, 120, 35, 80", 1, true, "120"},
        {"[ANTENNAHEIGHT]ON, 120, 35, 80", 3, true, "80"},
        {"[ANTENNAHEIGHT]ON, 120, 35, 80", 1, false, " 120"},
        {"[ANTENNAHEIGHT]ON, 120, 35, 80", 3, false, " 80"},
        {"[ANTENNA HEIGHT] O N ,1 2", 0, true, "ON"},
        {"[ANTENNA HEIGHT] O N ,1 2", 1, true, "12"},
        {"[ANTENNAHEIGHT]ON,120,35,80*5A\r\n", 3, false, "80"},
        {"[ANTENNAHEIGHT]ON,120,35,80*5A\r\n", 4, false, ""},
        {"[PING]OK\r\n", 0, false, "OK"},
        {"[PING]OK\r\nNEXT,LINE", 1, false, ""},
        {"[X]a,b\nc,d", 1, false, "b"},
        {"[X]a,b\nc,d", 2, false, ""},
        {"[X]a,,c", 1, false, ""},
        {"[X]a,,c", 2, false, "c"},
        {"[X]a]b", 1, false, "b"},  // ']' separates fields too
        {"[X]", 0, false, ""},
        {"", 0, false, ""},
        {"a,b", 0, false, "b"},  // text before the first separator counts as the keyword
    };
    for (const ReplyFieldCase& c : cases) {
        EXPECT_EQ(GetReplyField(c.reply, c.index, c.removeSpaces), c.expected)
            << '"' << c.reply << "\" index " << c.index << " removeSpaces " << c.removeSpaces;
    }
}

struct DmsCase {
    double degrees;
    int deg;
    int min;
    double sec;
};

TEST(ReplyLineTextTest, TheTextBeforeTheLineEndOrTheCheckSuffix) {
    struct Case {
        const char* reply;
        const char* text;
    } cases[] = {
        {"[PROCESSRATE]10,10*9518\r\n", "[PROCESSRATE]10,10"},
        {"[PRDGPSMODE]WAAS,ON*3C\r\n", "[PRDGPSMODE]WAAS,ON"},
        {"[PRDGPSMODE]WAAS,ON*3c", "[PRDGPSMODE]WAAS,ON"},
        {"[PRDGPSMODE]WAAS,ON\r\n", "[PRDGPSMODE]WAAS,ON"},
        {"[PRDGPSMODE]WAAS,ON*\r\n", "[PRDGPSMODE]WAAS,ON"},
        // A star ends the text, as it ends GetReplyField's fields.
        {"[NAME]a*x\r\n", "[NAME]a"},
        {"[NAME]a*3C,b\r\n", "[NAME]a"},
        {"[PROCESSRATE]5,10\r\n[PROCESSRATE]1,1*0000\r\n", "[PROCESSRATE]5,10"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplyLineText(c.reply), c.text) << c.reply;
}

TEST(ReplyLineTextTest, FieldsOfALineWithACheckSuffixEqualThoseWithout) {
    const std::string with = "[PRDGPSMODE]WAAS,ON*3C\r\n";
    const std::string without = "[PRDGPSMODE]WAAS,ON\r\n";
    for (int field = 0; field < 3; ++field) {
        EXPECT_EQ(GetReplyField(with, field, true), GetReplyField(without, field, true));
        EXPECT_EQ(GetReplyField(ReplyLineText(with), field, true), GetReplyField(without, field, true));
    }
}

TEST(DegreesToDMSTest, SplitsAngles) {
    const DmsCase cases[] = {
        {0.0, 0, 0, 0.0},
        {45.5, 45, 30, 0.0},
        {-45.5, 45, 30, 0.0},  // degrees are the magnitude
        {-0.25, 0, 15, 0.0},
        {12.3456, 12, 20, 44.16},
        {-12.3456, 12, 20, 44.16},
        {359.5, 359, 30, 0.0},
        {10 + 20 / 60.0 + 59.9999985 / 3600, 10, 20, 59.9999985},  // just below the carry
        {10 + 20 / 60.0 + 59.9999995 / 3600, 10, 21, 0.0},         // seconds carry into minutes
        {10 + 59 / 60.0 + 59.9999995 / 3600, 11, 0, 0.0},          // and on into degrees
        {-(10 + 59 / 60.0 + 59.9999995 / 3600), 11, 0, 0.0},
        {359 + 59 / 60.0 + 59.9999995 / 3600, 360, 0, 0.0},
    };
    for (const DmsCase& c : cases) {
        int deg = -1;
        int min = -1;
        double sec = -1;
        ASSERT_TRUE(DegreesToDMS(c.degrees, &deg, &min, &sec)) << c.degrees;
        EXPECT_EQ(deg, c.deg) << c.degrees;
        EXPECT_EQ(min, c.min) << c.degrees;
        EXPECT_NEAR(sec, c.sec, 1e-8) << c.degrees;
    }
}

TEST(DegreesToDMSTest, RejectsOutOfRangeWithoutWriting) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const double degrees : {360.0, -360.0, 400.0, -1000.0, inf, -inf, std::nan("")}) {
        int deg = 7;
        int min = 8;
        double sec = 9.5;
        EXPECT_FALSE(DegreesToDMS(degrees, &deg, &min, &sec)) << degrees;
        EXPECT_EQ(deg, 7);
        EXPECT_EQ(min, 8);
        EXPECT_EQ(sec, 9.5);
    }
}

TEST(StringToUShortTest, ConvertsAndCutsToSixteenBits) {
    const struct {
        const char* text;
        uint16_t expected;
    } cases[] = {
        {"0", 0},           {"123", 123},  {"+7", 7},
        {"  42", 42},       {"12abc", 12}, {"1.9", 1},
        {"0x10", 0},  // decimal only
        {"65535", 65535},   {"65536", 0},  {"70000", 4464},
        {"-1", 65535},      {"-65536", 0}, {"3000000000", 0xFFFF},  // saturates at 2147483647 first
        {"-3000000000", 0},                                         // and at -2147483648
        {"abc", 0},         {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToUShort(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(StringToDoubleTest, ConvertsDecimalText) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1.5", 1.5}, {"-2.25e3", -2250.0}, {"  3.75", 3.75}, {"12.5xyz", 12.5}, {"1,5", 1.0},
        {".5", 0.5},  {"42", 42.0},         {"abc", 0.0},     {"", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToDouble(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(StringToDoubleInRangeTest, RefusesWhatIsNotFiniteOrOutOfRange) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1.5", 1.5},       {"-10", -10.0},    {"10", 10.0},  {"2.5abc", 2.5}, {"abc", 0.0},  {"", 0.0},
        {"-10.000001", {}}, {"10.000001", {}}, {"NAN", {}},   {"nan", {}},     {"-nan", {}},  {"INF", {}},
        {"-inf", {}},       {"infinity", {}},  {"1e300", {}}, {"-1e300", {}},  {"1e999", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToDoubleInRange(c.text, -10.0, 10.0), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(StringToDoubleInRange("1e300"), 1e300);
    EXPECT_EQ(StringToDoubleInRange("-1e300"), -1e300);
    EXPECT_EQ(StringToDoubleInRange("INF"), std::nullopt);
    EXPECT_EQ(StringToDoubleInRange("NAN"), std::nullopt);
}

TEST(TrimWhiteSpaceTest, TakesWhiteSpaceOffBothEndsOnly) {
    EXPECT_EQ(TrimWhiteSpace(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimWhiteSpace("ab"), "ab");
    EXPECT_EQ(TrimWhiteSpace(" \t "), "");
    EXPECT_EQ(TrimWhiteSpace(""), "");
}

// Unlike atof and strtol, the whole text must be the number.
TEST(WholeTextNumberTest, TakesOnlyATextThatIsANumberAsAWhole) {
    const struct {
        const char* text;
        std::optional<double> real;
        std::optional<int32_t> integer;
    } cases[] = {
        {"1.5", 1.5, {}},    {"-2", -2.0, -2},  {"+7", 7.0, 7},
        {"1e3", 1000.0, {}}, {"0", 0.0, 0},     {".5", 0.5, {}},
        {"", {}, {}},        {"12abc", {}, {}}, {"1.5 ", {}, {}},
        {" 1.5", {}, {}},    {"abc", {}, {}},   {"nan", {}, {}},
        {"INF", {}, {}},     {"0x10", {}, {}},  {"1e999", {}, {}},
        {"-", {}, {}},       {"+", {}, {}},     {"2147483648", 2147483648.0, {}},
        {"--1", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WholeTextToDouble(c.text), c.real) << '"' << c.text << '"';
        EXPECT_EQ(WholeTextToInt(c.text), c.integer) << '"' << c.text << '"';
    }
    EXPECT_EQ(WholeTextToDouble("10.5", 0.0, 10.0), std::nullopt);
    EXPECT_EQ(WholeTextToDouble("10", 0.0, 10.0), 10.0);
    EXPECT_EQ(WholeTextToInt("11", -10, 10), std::nullopt);
    EXPECT_EQ(WholeTextToInt("-10", -10, 10), -10);
}

TEST(StringToIntInRangeTest, ReadsLeadingDigitsAndRefusesWhatIsOutOfRange) {
    const struct {
        const char* text;
        int32_t low, high;
        std::optional<int32_t> expected;
    } cases[] = {
        {"12", 0, 100, 12},
        {"12abc", 0, 100, 12},
        {" -7", -10, 10, -7},
        {"+7", -10, 10, 7},
        {"abc", -10, 10, 0},
        {"", -10, 10, 0},
        {"NAN", -10, 10, 0},
        {"1e300", -10, 10, 1},
        {"10", -10, 10, 10},
        {"11", -10, 10, {}},
        {"-10", -10, 10, -10},
        {"-11", -10, 10, {}},
        {"abc", 1, 10, {}},
        {"2147483647", INT32_MIN, INT32_MAX, INT32_MAX},
        {"2147483648", INT32_MIN, INT32_MAX, {}},
        {"-2147483648", INT32_MIN, INT32_MAX, INT32_MIN},
        {"-2147483649", INT32_MIN, INT32_MAX, {}},
        {"99999999999999999999999", INT32_MIN, INT32_MAX, {}},
        {"-99999999999999999999999", INT32_MIN, INT32_MAX, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToIntInRange(c.text, c.low, c.high), c.expected)
            << '"' << c.text << "\" in " << c.low << ".." << c.high;
    }
}

TEST(CountSetBitsTest, CountsBits) {
    const struct {
        uint32_t mask;
        uint8_t expected;
    } cases[] = {
        {0, 0},
        {0xFFFFFFFFu, 32},
        {1, 1},
        {0x80000000u, 1},
        {0x01010101u, 4},
        {0xF0F0F0F0u, 16},
        {0x12345678u, 13},
        {0x00FF0000u, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountSetBits(c.mask), c.expected) << std::hex << c.mask;
    }

    // A spread of masks against the standard library.
    uint32_t mask = 0x9E3779B9u;
    for (int i = 0; i < 10000; ++i) {
        mask = mask * 1664525u + 1013904223u;
        ASSERT_EQ(CountSetBits(mask), std::popcount(mask)) << std::hex << mask;
    }
}

}  // namespace
