#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "logtools/rinex/RinexObsValue.h"

namespace {

// What printf gives for the field, or nothing when its text is wider than the field.
bool PrintfField(double value, std::string& text) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof(buffer), "%14.3f", value);
    if (length > 14) return false;
    text.assign(buffer, static_cast<size_t>(length));
    return true;
}

TEST(AppendObsValue, WritesFixedFieldsWithTiesToEven) {
    struct Case {
        double value;
        const char* expected;  // null: not written
    };
    const Case cases[] = {
        {0.0, "         0.000"},
        {-0.0, "        -0.000"},
        {-1e-12, "        -0.000"},
        {0.0625, "         0.062"},  // exact ties go to the even digit
        {0.1875, "         0.188"},
        {2.5625, "         2.562"},
        {-2.5625, "        -2.562"},
        {0.9995, "         1.000"},  // the nearest double lies above the tie
        {0.9996, "         1.000"},
        {123456.7894, "    123456.789"},
        {-1234.5, "     -1234.500"},
        {20000000.123, "  20000000.123"},
        {9999999999.999, "9999999999.999"},
        {-999999999.999, "-999999999.999"},
        {9999999999.9996, nullptr},
        {-1e9, nullptr},
        {1e10, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
        {-std::numeric_limits<double>::infinity(), nullptr},
    };
    for (const Case& c : cases) {
        std::string text = "x";
        const bool written = AppendObsValue(text, c.value);
        if (c.expected == nullptr) {
            EXPECT_FALSE(written) << c.value;
            EXPECT_EQ(text, "x") << c.value;
        } else {
            EXPECT_TRUE(written) << c.value;
            EXPECT_EQ(text, std::string("x") + c.expected) << c.value;
        }
    }
}

TEST(AppendObsValue, MatchesPrintfOverEveryMagnitude) {
    std::mt19937_64 random(20100205);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-20, 36);
    for (int i = 0; i < 200000; ++i) {
        double value = std::ldexp(mantissa(random), exponent(random));
        if (i % 4 == 0) value = std::round(value * 2000.0) / 2000.0;  // near the rounding ties
        std::string expected;
        const bool fits = PrintfField(value, expected);
        std::string text;
        ASSERT_EQ(AppendObsValue(text, value), fits) << value;
        if (fits) {
            ASSERT_EQ(text, expected) << value;
        }
    }
}

}  // namespace
