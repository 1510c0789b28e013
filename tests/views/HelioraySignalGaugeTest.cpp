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
        // The marker stands beside the label of its value: 6 at 75, 12 at 50, 18 at 25, 24 at 0.
        {0.0f, 100, "0.00"},
        {6.0f, 75, "6.00"},
        {12.0f, 50, "12.00"},
        {18.0f, 25, "18.00"},
        {24.0f, 0, "24.00"},
        {24.25f, -1, "24.25"},
        {10.0f, 59, "10.00"},
        {5.5f, 78, "5.50"},
        // 160 stays and is far above the scale; beyond it, below 0 and not finite show as 0.
        {160.0f, -566, "160.00"},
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
