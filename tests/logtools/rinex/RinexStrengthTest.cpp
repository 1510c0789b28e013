#include <gtest/gtest.h>

#include <limits>

#include "logtools/rinex/RinexObsWriter.h"

TEST(CnoToStrengthIndex, ThresholdsGiveTheDigits) {
    struct Case {
        float cn0;
        int digit;
    };
    const Case cases[] = {
        {-1.0f, 0}, {0.0f, 0},   {29.9f, 0}, {30.0f, 1}, {33.99f, 1}, {34.0f, 2}, {35.9f, 2},
        {36.0f, 3}, {38.0f, 4},  {39.9f, 4}, {40.0f, 5}, {42.0f, 6},  {44.0f, 7}, {46.99f, 7},
        {47.0f, 8}, {49.99f, 8}, {50.0f, 9}, {63.0f, 9}, {1e6f, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(CnoToStrengthIndex(c.cn0), c.digit) << c.cn0;
}

TEST(CnoToStrengthIndex, NotANumberIsDigitZero) {
    EXPECT_EQ(CnoToStrengthIndex(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(CnoToStrengthIndex(-std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(CnoToStrengthIndex(std::numeric_limits<float>::infinity()), 9);
}
