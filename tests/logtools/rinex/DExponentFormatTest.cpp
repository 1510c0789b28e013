#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "logtools/rinex/RinexNavWriter.h"

namespace {

struct LongCase {
    double x;
    const char* expected;
};

class DExponentLong : public ::testing::TestWithParam<LongCase> {};

TEST_P(DExponentLong, TruncatesToTwelveDigitsAfterThePoint) {
    const LongCase& c = GetParam();
    const std::string text = FormatDExponent(c.x, 19, 12);
    EXPECT_EQ(text, c.expected) << "x = " << c.x;
    EXPECT_EQ(text.size(), 19u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DExponentLong,
    ::testing::Values(LongCase{1.234567890123e-5, "  .123456789012D-04"},
                      LongCase{-1.234567890123e-5, " -.123456789012D-04"},
                      LongCase{-2.5, " -.250000000000D+01"}, LongCase{0.0, "  .000000000000D+01"},
                      LongCase{-0.0, "  .000000000000D+01"}, LongCase{4.0, "  .400000000000D+01"},
                      LongCase{1316.0, "  .131600000000D+04"}, LongCase{525600.0, "  .525600000000D+06"},
                      // The thirteenth digit is dropped, not rounded into the twelfth.
                      LongCase{0.1234567890129, "  .123456789012D+00"},
                      LongCase{-9.999999999999e-3, " -.999999999999D-02"},
                      // Rounding to thirteen digits comes first and may carry into the exponent.
                      LongCase{0.999999999999995, "  .100000000000D+01"},
                      LongCase{1e-100, "  .100000000000D-99"}, LongCase{1e100, " .100000000000D+101"},
                      LongCase{-1e100, "-.100000000000D+101"}, LongCase{-2.5e-300, "-.250000000000D-299"}));

struct ShortCase {
    double x;
    int width, digits;
    const char* expected;
};

class DExponentShort : public ::testing::TestWithParam<ShortCase> {};

TEST_P(DExponentShort, KeepsTheLeadingDigitAndRounds) {
    const ShortCase& c = GetParam();
    EXPECT_EQ(FormatDExponentShort(c.x, c.width, c.digits), c.expected) << "x = " << c.x;
}

INSTANTIATE_TEST_SUITE_P(
    Values, DExponentShort,
    ::testing::Values(ShortCase{1.3039e-8, 12, 4, "  1.3039D-08"},
                      ShortCase{-1.3107e5, 12, 4, " -1.3107D+05"},
                      ShortCase{9.313225746155e-10, 19, 12, " 9.313225746155D-10"},
                      ShortCase{-9.313225746155e-10, 19, 12, "-9.313225746155D-10"},
                      ShortCase{0.0, 12, 4, "  0.0000D+00"}, ShortCase{-0.0, 12, 4, "  0.0000D+00"},
                      ShortCase{2.99999e-8, 12, 4, "  3.0000D-08"}, ShortCase{8.806e4, 12, 4, "  8.8060D+04"},
                      // Three exponent digits are kept whole; a decimal gives way when the
                      // field would overflow.
                      ShortCase{1.5e-100, 12, 4, " 1.5000D-100"}, ShortCase{-1.5e-100, 12, 4, "-1.5000D-100"},
                      ShortCase{-1.25e-100, 19, 12, "-1.25000000000D-100"},
                      ShortCase{1.25e200, 19, 12, "1.250000000000D+200"}));

// The numbers are written with a point whatever the process locale is.
TEST(DExponentLocale, DecimalCommaLocaleDoesNotChangeTheText) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string longForm = FormatDExponent(-2.5, 19, 12);
    const std::string shortForm = FormatDExponentShort(1.3039e-8, 12, 4);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(longForm, " -.250000000000D+01");
    EXPECT_EQ(shortForm, "  1.3039D-08");
}

// In a field wide enough to keep every digit the short form is printf's "%.*e" with a D for the
// e, whatever the value and the number of digits: values of every size, ties, zeros, the largest
// and smallest doubles, not-a-number and the infinities.
TEST(DExponentShort, AgreesWithPrintfWhenTheFieldIsWideEnough) {
    std::mt19937_64 random(1316);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  2.5,
                                  -0.125,
                                  1.0 / 3.0,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 20000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    for (const double x : values) {
        for (int digits = 0; digits <= 17; ++digits) {
            char printed[512];
            std::snprintf(printed, sizeof printed, "%.*e", digits, x + 0.0);
            std::string expected = printed;
            const size_t e = expected.find('e');
            if (e != std::string::npos) expected[e] = 'D';
            expected.insert(0, 40 - expected.size(), ' ');
            ASSERT_EQ(FormatDExponentShort(x, 40, digits), expected) << x << " with " << digits << " digits";
        }
    }
}

}  // namespace
