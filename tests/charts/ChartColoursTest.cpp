#include "charts/ChartColours.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartColours, ScaleRunsFromBlueAtTheLowEndToRedAtTheHighEnd) {
    EXPECT_EQ(ScaleColour(0, 10, 20), ScaleColour(10, 10, 20));
    EXPECT_EQ(ScaleColour(30, 10, 20), ScaleColour(20, 10, 20));
    EXPECT_EQ(Cn0Colour(20), 0x2040c0u);
    EXPECT_EQ(Cn0Colour(55), 0xd02020u);
    EXPECT_NE(Cn0Colour(35), Cn0Colour(45));
}

struct LabelCase {
    HistorySignalKey key;
    const char* label;
};

class SignalLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(SignalLabels, NameSatelliteAndSignalAsRinexDoes) { EXPECT_EQ(SignalLabel(GetParam().key), GetParam().label); }

INSTANTIATE_TEST_SUITE_P(Keys, SignalLabels,
                         testing::Values(LabelCase{{GnssSystem::kGps, 5, {'1', 'C', 0}}, "G05 1C"},
                                         LabelCase{{GnssSystem::kGlonass, 24, {'2', 'P', 0}}, "R24 2P"},
                                         LabelCase{{GnssSystem::kGalileo, 11, {0, 0, 0}}, "E11"},
                                         LabelCase{{GnssSystem::kBeidou, 30, {'2', '\n', 0}}, "C30 2"},
                                         LabelCase{{GnssSystem::kUnknown, 7, {'1', 'X', 0}}, "?07 1X"}));

}  // namespace
