#include <gtest/gtest.h>

#include <cmath>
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

// Every C/N0 a receiver reports (quarter dB-Hz steps) and the values between them: the digit is the
// number of thresholds at or below it.
TEST(CnoToStrengthIndex, SweepAgreesWithTheThresholdTable) {
    const float thresholds[] = {30, 34, 36, 38, 40, 42, 44, 47, 50};
    for (int step = -400; step <= 8000; ++step) {
        for (const float cn0 : {step / 100.0f, std::nextafter(step / 100.0f, -1e9f)}) {
            int digit = 0;
            for (const float threshold : thresholds) digit += cn0 >= threshold ? 1 : 0;
            ASSERT_EQ(CnoToStrengthIndex(cn0), digit) << cn0;
        }
    }
}
