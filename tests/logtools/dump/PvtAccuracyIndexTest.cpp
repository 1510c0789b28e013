#include <gtest/gtest.h>

#include "logtools/dump/PvtAccuracyIndex.h"

namespace {

struct AccuracyCase {
    bool navValid;
    bool is3D;
    float latDev;
    float lonDev;
    uint8_t navMode;
    int expected;
};

class PvtAccuracyIndexTest : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(PvtAccuracyIndexTest, GivesTheIndexOfTheHorizontalDeviation) {
    const AccuracyCase& c = GetParam();
    EXPECT_EQ(PvtAccuracyIndex(c.navValid, c.is3D, c.latDev, c.lonDev, c.navMode), c.expected)
        << "latDev " << c.latDev << " lonDev " << c.lonDev << " mode " << int(c.navMode);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, PvtAccuracyIndexTest,
    ::testing::Values(
        // h = 0.1414 m: best index, capped by the two lowest navigation modes.
        AccuracyCase{true, true, 0.1f, 0.1f, 2, 10}, AccuracyCase{true, true, 0.1f, 0.1f, 0, 3},
        AccuracyCase{true, true, 0.1f, 0.1f, 1, 8},
        // Above 2 m.
        AccuracyCase{true, true, 3.0f, 0.0f, 2, 1}, AccuracyCase{true, true, 3.0f, 0.0f, 1, 1},
        // Exactly on a limit is not above it: 2 m gives 2, 1 m gives 3 (both exact in f32).
        AccuracyCase{true, true, 2.0f, 0.0f, 4, 2}, AccuracyCase{true, true, 0.0f, 1.0f, 4, 3},
        // h = 5 m from a 3-4-5 triangle.
        AccuracyCase{true, true, 3.0f, 4.0f, 4, 1},
        // One case per band between the limits.
        AccuracyCase{true, true, 1.5f, 0.0f, 4, 2}, AccuracyCase{true, true, 0.9f, 0.0f, 4, 3},
        AccuracyCase{true, true, 0.7f, 0.0f, 4, 4}, AccuracyCase{true, true, 0.55f, 0.0f, 4, 5},
        AccuracyCase{true, true, 0.45f, 0.0f, 4, 6}, AccuracyCase{true, true, 0.35f, 0.0f, 4, 7},
        AccuracyCase{true, true, 0.3f, 0.0f, 4, 8}, AccuracyCase{true, true, 0.2f, 0.0f, 4, 9},
        AccuracyCase{true, true, 0.15f, 0.0f, 9, 9},  // 0.15f is slightly above the f64 limit 0.15
        AccuracyCase{true, true, 0.125f, 0.0f, 9, 10},
        // Caps leave lower indices alone.
        AccuracyCase{true, true, 0.7f, 0.0f, 0, 3}, AccuracyCase{true, true, 0.45f, 0.0f, 1, 6},
        AccuracyCase{true, true, 0.9f, 0.0f, 0, 3},
        // No usable deviation, no 3-D fix or no valid fix.
        AccuracyCase{true, true, 0.0f, 0.0f, 2, 1}, AccuracyCase{true, false, 0.1f, 0.1f, 2, 1},
        AccuracyCase{false, true, 0.1f, 0.1f, 2, 0}, AccuracyCase{false, false, 3.0f, 0.0f, 2, 0}));

}  // namespace
