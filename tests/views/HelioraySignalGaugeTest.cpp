#include <gtest/gtest.h>

#include <limits>

#include "views/HelioraySignalGauge.h"

namespace {

TEST(HelioraySignalGaugeTest, MarkerTopAndTextFollowTheValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int top;
        const char* text;
    } cases[] = {
        {0.0f, 100, "0.00"},
        {10.0f, 52, "10.00"},
        {20.0f, 4, "20.00"},
        {21.0f, 0, "21.00"},
        {21.05f, -1, "21.05"},
        {5.5f, 74, "5.50"},
        // 160 stays and is far above the scale; beyond it, below 0 and not finite show as 0.
        {160.0f, -668, "160.00"},
        {160.5f, 100, "0.00"},
        {-0.1f, 100, "0.00"},
        {nan, 100, "0.00"},
        {inf, 100, "0.00"},
        {-inf, 100, "0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelioraySignalGauge::MarkerTop(c.value), c.top) << c.value;
        EXPECT_EQ(HelioraySignalGauge::ValueText(c.value), c.text) << c.value;
    }
}

TEST(HelioraySignalGaugeTest, GaugeValueIsAQuarterOfTheStrength) {
    EXPECT_FLOAT_EQ(HelioraySignalGauge::ValueOfStrength(60.0f), 15.0f);
    EXPECT_FLOAT_EQ(HelioraySignalGauge::ValueOfStrength(-4.0f), -1.0f);
}

}  // namespace
