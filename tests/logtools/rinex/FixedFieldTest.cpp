#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "logtools/rinex/FixedField.h"

namespace {

// What printf gives for the field, or nothing when its text is wider than the field.
bool PrintfField(double value, std::string& text, int decimals = 3, int width = 14) {
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof(buffer), "%*.*f", width, decimals, value);
    if (length > width) return false;
    text.assign(buffer, static_cast<size_t>(length));
    return true;
}

// FormatFixedField's text, or nothing when it writes none; the bytes around the field must stay.
bool OurField(double value, std::string& text, int decimals, int width) {
    char buffer[20];
    std::memset(buffer, '#', sizeof buffer);
    if (!FormatFixedField(value, decimals, width, buffer + 1)) {
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << value;
        return false;
    }
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(buffer[width + 1], '#');
    text.assign(buffer + 1, size_t(width));
    return true;
}

// The field FormatFixedField writes for an observation value, behind the text already there; the
// text unchanged when nothing is written.
bool AppendObsValue(std::string& text, double value) {
    char field[14];
    if (!FormatFixedField(value, 3, 14, field)) return false;
    text.append(field, sizeof field);
    return true;
}

TEST(FormatFixedField, ObsValueWritesFixedFieldsWithTiesToEven) {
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

TEST(FormatFixedField, ObsValueMatchesPrintfOverEveryMagnitude) {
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

// Exact binary ties at the last decimal of every size, and their negatives: printf rounds them to
// the even digit, whatever the whole part.
TEST(FormatFixedField, ExactTiesGoToTheEvenDigitAtEveryMagnitude) {
    std::mt19937_64 random(72);
    for (int i = 0; i < 100000; ++i) {
        const double whole = double(random() % 10000000000ull) / double(uint64_t{1} << (random() % 34));
        const double tie = std::floor(whole) + double(random() % 16) / 16.0 + 1.0 / 32.0;
        for (const double value : {tie, -tie, std::floor(whole) + 0.0625, -(std::floor(whole) + 0.1875)}) {
            std::string expected, text;
            const bool fits = PrintfField(value, expected);
            ASSERT_EQ(OurField(value, text, 3, 14), fits) << value;
            if (fits) {
                ASSERT_EQ(text, expected) << value;
            }
        }
    }
}

// Other widths and decimals, as the epoch line's seconds (11.7) use them, against printf.
TEST(FormatFixedField, MatchesPrintfForEveryWidthAndDecimals) {
    struct Form {
        int decimals;
        int width;
    };
    const Form forms[] = {{7, 11}, {0, 3}, {1, 5}, {4, 14}, {9, 16}, {0, 16}, {2, 6}};
    std::mt19937_64 random(1569);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-40, 56);
    for (const Form& form : forms) {
        for (int i = 0; i < 40000; ++i) {
            double value = std::ldexp(mantissa(random), exponent(random));
            if (i % 3 == 0) value = std::round(value * 2e7) / 2e7;      // near the ties of 7 decimals
            if (i % 5 == 0) value = std::fmod(std::fabs(value), 60.0);  // seconds of a minute
            std::string expected, text;
            const bool fits = PrintfField(value, expected, form.decimals, form.width);
            ASSERT_EQ(OurField(value, text, form.decimals, form.width), fits)
                << value << " as %" << form.width << "." << form.decimals << "f";
            if (fits) {
                ASSERT_EQ(text, expected) << value << " as %" << form.width << "." << form.decimals << "f";
            }
        }
    }
}

TEST(FormatFixedField, RefusesFormsItCannotWrite) {
    char field[32];
    EXPECT_FALSE(FormatFixedField(1.0, 10, 14, field));
    EXPECT_FALSE(FormatFixedField(1.0, -1, 14, field));
    EXPECT_FALSE(FormatFixedField(1.0, 3, 17, field));
    EXPECT_FALSE(FormatFixedField(1.0, 3, 0, field));
    EXPECT_FALSE(FormatFixedField(1.0, 3, 4, field));  // "1.000" needs five columns
    EXPECT_TRUE(FormatFixedField(1.0, 3, 5, field));
    EXPECT_EQ(std::string(field, 5), "1.000");
    EXPECT_FALSE(FormatFixedField(-1.0, 3, 5, field));
    EXPECT_FALSE(FormatFixedField(std::numeric_limits<double>::denorm_min(), 3, 4, field));
    EXPECT_TRUE(FormatFixedField(-std::numeric_limits<double>::denorm_min(), 3, 6, field));
    EXPECT_EQ(std::string(field, 6), "-0.000");
}

}  // namespace
