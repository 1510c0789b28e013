#include <gtest/gtest.h>

#include <algorithm>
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
template <int Decimals, int Width>
bool OurField(double value, std::string& text) {
    char buffer[Width + 2];
    std::memset(buffer, '#', sizeof buffer);
    if (!FormatFixedField<Decimals, Width>(value, buffer + 1)) {
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << value;
        return false;
    }
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(buffer[Width + 1], '#');
    text.assign(buffer + 1, size_t(Width));
    return true;
}

// Our field and printf's agree on value: both refuse it, or both give the same text.
template <int Decimals, int Width>
::testing::AssertionResult FieldMatchesPrintf(double value) {
    std::string expected, text;
    const bool fits = PrintfField(value, expected, Decimals, Width);
    if (OurField<Decimals, Width>(value, text) != fits || (fits && text != expected)) {
        return ::testing::AssertionFailure() << value << " as %" << Width << "." << Decimals << "f: \"" << text
                                             << "\", printf " << (fits ? "\"" + expected + "\"" : "refuses it");
    }
    return ::testing::AssertionSuccess();
}

// The field FormatFixedField writes for an observation value, behind the text already there; the
// text unchanged when nothing is written.
bool AppendObsValue(std::string& text, double value) {
    std::string field;
    if (!OurField<3, 14>(value, field)) return false;
    text += field;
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
            ASSERT_TRUE((FieldMatchesPrintf<3, 14>(value)));
        }
    }
}

// One form against printf over random values of every size, near its ties, and seconds of a minute.
template <int Decimals, int Width>
void ExpectFormMatchesPrintf(uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-40, 56);
    const double tieScale = 2.0 * std::pow(10.0, Decimals);
    for (int i = 0; i < 40000; ++i) {
        double value = std::ldexp(mantissa(random), exponent(random));
        if (i % 3 == 0) value = std::round(value * tieScale) / tieScale;  // near the ties
        if (i % 5 == 0) value = std::fmod(std::fabs(value), 60.0);        // seconds of a minute
        ASSERT_TRUE((FieldMatchesPrintf<Decimals, Width>(value)));
    }
}

// Other widths and decimals, as the epoch line's seconds (11.7) use them.
TEST(FormatFixedField, MatchesPrintfForOtherWidthsAndDecimals) {
    ExpectFormMatchesPrintf<7, 11>(1569);
    ExpectFormMatchesPrintf<0, 3>(1);
    ExpectFormMatchesPrintf<1, 5>(2);
    ExpectFormMatchesPrintf<4, 14>(3);
    ExpectFormMatchesPrintf<9, 16>(4);
    ExpectFormMatchesPrintf<0, 16>(5);
    ExpectFormMatchesPrintf<2, 6>(6);
    ExpectFormMatchesPrintf<3, 12>(7);
    ExpectFormMatchesPrintf<3, 16>(8);
}

// Values whose text steps from one digit count to the next (10^k units of the last decimal, one
// unit either side, the doubles next to them, both signs) against printf.
template <int Decimals, int Width>
void ExpectDigitCountStepsMatchPrintf() {
    const double scale = std::pow(10.0, Decimals);
    for (int k = 0; k <= 17; ++k) {
        const double power = std::pow(10.0, k);
        for (const double units : {power - 1.0, power - 0.5, power, power + 0.5, power + 1.0}) {
            const double value = units / scale;
            for (const double v : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
                for (const double signed_ : {v, -v}) {
                    ASSERT_TRUE((FieldMatchesPrintf<Decimals, Width>(signed_)));
                }
            }
        }
    }
}

TEST(FormatFixedField, EveryDigitCountStepMatchesPrintf) {
    ExpectDigitCountStepsMatchPrintf<3, 14>();
    ExpectDigitCountStepsMatchPrintf<7, 11>();
    ExpectDigitCountStepsMatchPrintf<0, 1>();
    ExpectDigitCountStepsMatchPrintf<0, 16>();
    ExpectDigitCountStepsMatchPrintf<9, 16>();
    ExpectDigitCountStepsMatchPrintf<1, 5>();
    ExpectDigitCountStepsMatchPrintf<3, 12>();
    ExpectDigitCountStepsMatchPrintf<3, 16>();
}

// The sizes observation files hold (ranges, phases, Dopplers, both signs) against printf.
TEST(FormatFixedField, ObservationSizedValuesMatchPrintf) {
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> range(1.9e7, 2.6e7);
    std::uniform_real_distribution<double> phase(-2e8, 2e8);
    std::uniform_real_distribution<double> doppler(-6000.0, 6000.0);
    for (int i = 0; i < 300000; ++i) {
        for (const double value : {range(random), phase(random), doppler(random)}) {
            std::string expected, text;
            ASSERT_TRUE(PrintfField(value, expected)) << value;
            ASSERT_TRUE((OurField<3, 14>(value, text))) << value;
            ASSERT_EQ(text, expected) << value;
        }
    }
}

// Values a few doubles either side of every half of the last decimal, at every digit count and
// both signs: where the product with the scale, rounded to a double, can land on a half that the
// exact value is not (or miss one it is).
template <int Decimals, int Width>
void ExpectNeighboursOfHalvesMatchPrintf(uint64_t seed) {
    std::mt19937_64 random(seed);
    const double scale = std::pow(10.0, Decimals);
    for (int digits = 1; digits <= 16; ++digits) {
        const uint64_t top = uint64_t(std::pow(10.0, digits));
        for (int i = 0; i < 400; ++i) {
            const double half = (double(random() % top) + 0.5) / scale;
            double below = half;
            double above = half;
            for (int step = 0; step < 4; ++step) {
                for (const double value : {below, above, -below, -above}) {
                    ASSERT_TRUE((FieldMatchesPrintf<Decimals, Width>(value)));
                }
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, 1e300);
            }
        }
    }
}

TEST(FormatFixedField, NeighboursOfEveryHalfMatchPrintf) {
    ExpectNeighboursOfHalvesMatchPrintf<3, 14>(11);
    ExpectNeighboursOfHalvesMatchPrintf<3, 12>(12);
    ExpectNeighboursOfHalvesMatchPrintf<3, 16>(13);
    ExpectNeighboursOfHalvesMatchPrintf<7, 11>(14);
    ExpectNeighboursOfHalvesMatchPrintf<0, 16>(15);
    ExpectNeighboursOfHalvesMatchPrintf<9, 16>(16);
}

// Where the product with the scale reaches 2^52 (from there on a double holds no halves), and the
// largest values each width holds, against printf.
TEST(FormatFixedField, ValuesAroundTwoToThe52ndAndTheLargestThatFitMatchPrintf) {
    const double twoTo52 = std::ldexp(1.0, 52);
    for (const double units : {twoTo52 - 1.5, twoTo52 - 0.5, twoTo52 - 1.0, twoTo52, twoTo52 + 1.0, twoTo52 + 2.0,
                               twoTo52 * 2.0 - 1.0, twoTo52 * 2.0, twoTo52 * 2.0 + 2.0}) {
        for (const double value : {units, std::nextafter(units, 0.0), std::nextafter(units, 1e300)}) {
            for (const double signed_ : {value, -value}) {
                EXPECT_TRUE((FieldMatchesPrintf<0, 16>(signed_)));
                EXPECT_TRUE((FieldMatchesPrintf<3, 16>(signed_ / 1e3)));
                EXPECT_TRUE((FieldMatchesPrintf<9, 16>(signed_ / 1e9)));
            }
        }
    }
    for (const double value : {9999999999.9994, 9999999999.9995, 9999999999.9996, 99999999.9994, 99999999.9995,
                               100000000.0, 999999999.999, 999999999.9995, 1e9, 1e10}) {
        for (const double signed_ : {value, -value}) {
            EXPECT_TRUE((FieldMatchesPrintf<3, 14>(signed_)));
            EXPECT_TRUE((FieldMatchesPrintf<3, 12>(signed_)));
            EXPECT_TRUE((FieldMatchesPrintf<3, 16>(signed_)));
        }
    }
}

// Whole parts of every digit count, at its edges and in between, with the decimals taken from the
// table of three-decimal texts.
TEST(FormatFixedField, WholePartsOfEveryDigitCountMatchPrintf) {
    std::mt19937_64 random(8);
    for (uint64_t top = 1; top <= 10000000000ull; top *= 10) {
        for (const uint64_t whole : {top - 1, top, top + 1, top + random() % (9 * top)}) {
            for (const double fraction : {0.0, 0.001, 0.5, 0.999}) {
                const double value = double(whole) + fraction;
                EXPECT_TRUE((FieldMatchesPrintf<3, 14>(value)));
                EXPECT_TRUE((FieldMatchesPrintf<3, 14>(-value)));
                EXPECT_TRUE((FieldMatchesPrintf<3, 16>(-value)));
            }
        }
    }
}

// printf's field of the value with its whole part of 0 left out and no sign on a text of zero, or
// nothing when printf's text is wider than the field.
template <int Decimals, int Width>
bool PrintfFieldWithoutZeroWhole(double value, std::string& text) {
    if (!PrintfField(value, text, Decimals, Width)) return false;
    const size_t point = text.find('.');
    if (point != std::string::npos && point > 0 && text[point - 1] == '0' &&
        (point == 1 || text[point - 2] == ' ' || text[point - 2] == '-')) {
        text.erase(point - 1, 1);
        text.insert(text.begin(), ' ');
    }
    if (text.find_first_not_of(" -.0") == std::string::npos) std::replace(text.begin(), text.end(), '-', ' ');
    return true;
}

template <int Decimals, int Width>
::testing::AssertionResult FieldWithoutZeroWholeMatchesPrintf(double value) {
    std::string expected;
    const bool fits = PrintfFieldWithoutZeroWhole<Decimals, Width>(value, expected);
    char buffer[Width + 2];
    std::memset(buffer, '#', sizeof buffer);
    const bool written = FormatFixedFieldWithoutZeroWhole<Decimals, Width>(value, buffer + 1);
    const std::string text(buffer, sizeof buffer);
    const std::string wanted = fits ? "#" + expected + "#" : std::string(sizeof buffer, '#');
    if (written != fits || text != wanted) {
        return ::testing::AssertionFailure() << value << " as " << Width << "." << Decimals << ": \"" << text
                                             << "\", printf without the zero \"" << wanted << "\"";
    }
    return ::testing::AssertionSuccess();
}

TEST(FormatFixedFieldWithoutZeroWhole, LeavesOutTheZeroBeforeThePointAndTheSignOfZero) {
    struct Case {
        double value;
        const char* expected;  // null: not written
    };
    const Case cases[] = {
        {0.0, "          .000"},
        {-0.0, "          .000"},
        {-0.0004999, "          .000"},
        {-0.0005, "         -.001"},  // the nearest double lies above the tie
        {0.0625, "          .062"},
        {-0.1875, "         -.188"},
        {0.9994, "          .999"},
        {0.9995, "         1.000"},
        {-0.9996, "        -1.000"},
        {1.5, "         1.500"},
        {-10.0625, "       -10.062"},
        {20000000.123, "  20000000.123"},
        {9999999999.999, "9999999999.999"},
        {-999999999.999, "-999999999.999"},
        {-999999999.9996, nullptr},
        {1e10, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {-std::numeric_limits<double>::infinity(), nullptr},
    };
    for (const Case& c : cases) {
        char field[14];
        std::memset(field, '#', sizeof field);
        const bool written = FormatFixedFieldWithoutZeroWhole<3, 14>(c.value, field);
        EXPECT_EQ(written, c.expected != nullptr) << c.value;
        EXPECT_EQ(std::string(field, sizeof field), c.expected != nullptr ? c.expected : "##############") << c.value;
        if (std::isfinite(c.value)) {
            EXPECT_TRUE((FieldWithoutZeroWholeMatchesPrintf<3, 14>(c.value)));
        }
    }
}

// Around zero and one, at every magnitude and near the ties, against printf's text so amended.
TEST(FormatFixedFieldWithoutZeroWhole, MatchesPrintfWithoutTheZeroOverEveryMagnitude) {
    std::mt19937_64 random(305);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-24, 36);
    for (int i = 0; i < 200000; ++i) {
        double value = std::ldexp(mantissa(random), exponent(random));
        if (i % 3 == 0) value = std::round(value * 2000.0) / 2000.0;  // near the rounding ties
        if (i % 7 == 0) value = std::nextafter(value, i % 2 == 0 ? 1e300 : -1e300);
        ASSERT_TRUE((FieldWithoutZeroWholeMatchesPrintf<3, 14>(value)));
    }
    for (int k = -4; k <= 10; ++k) {
        const double power = std::pow(10.0, k);
        for (const double value : {power, 0.5 * power, 0.9995 * power, 1.0005 * power}) {
            for (const double v : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
                ASSERT_TRUE((FieldWithoutZeroWholeMatchesPrintf<3, 14>(v)));
                ASSERT_TRUE((FieldWithoutZeroWholeMatchesPrintf<3, 14>(-v)));
                ASSERT_TRUE((FieldWithoutZeroWholeMatchesPrintf<3, 5>(-v)));
            }
        }
    }
}

TEST(FormatFixedField, RefusesTextsWiderThanTheField) {
    std::string text;
    EXPECT_TRUE((OurField<3, 5>(1.0, text)));
    EXPECT_EQ(text, "1.000");
    EXPECT_FALSE((OurField<3, 5>(-1.0, text)));  // "-1.000" needs six columns
    EXPECT_FALSE((OurField<3, 5>(10.0, text)));
    EXPECT_TRUE((OurField<3, 5>(9.9994, text)));
    EXPECT_EQ(text, "9.999");
    EXPECT_FALSE((OurField<3, 5>(9.9996, text)));  // rounds up to 10.000
    EXPECT_TRUE((OurField<3, 6>(-std::numeric_limits<double>::denorm_min(), text)));
    EXPECT_EQ(text, "-0.000");
    EXPECT_TRUE((OurField<0, 1>(std::numeric_limits<double>::denorm_min(), text)));
    EXPECT_EQ(text, "0");
}

}  // namespace
