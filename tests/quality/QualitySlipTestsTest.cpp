#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "quality/QualityClockJumps.h"
#include "quality/QualitySlipTests.h"

namespace {

// A 30 s arc of 40 epochs: the geometry-free combination drifting as the ionosphere does, the
// Melbourne-Wuebbena one steady with code noise, each with changes from an epoch on or at one
// epoch alone.
struct SlipCase {
    const char* name;
    double gfStepM;        // added to GF from kAt on
    double mwStepCycles;   // added to MW from kAt on
    double mwSpikeCycles;  // added to MW at kAt alone
    bool slip;
    bool byGeometryFree;
};

constexpr int kEpochs = 40;
constexpr int kAt = 25;

class QualitySlipTestsTable : public ::testing::TestWithParam<SlipCase> {};

TEST_P(QualitySlipTestsTable, FindsTheSlipAtItsEpochOnly) {
    const SlipCase& c = GetParam();
    QualitySlipTests tests;
    std::vector<double> found;
    bool byGeometryFree = false;
    for (int k = 0; k < kEpochs; ++k) {
        const double t = 30.0 * k;
        // A slow drift with a little curvature, and MW noise of a quarter cycle, deterministic.
        double gf = -1117.6 + 0.0006 * t + 2e-7 * t * t + 0.002 * std::sin(k * 1.7);
        double mw = -74.5 + 0.25 * std::sin(k * 2.3) + 0.1 * std::cos(k * 0.7);
        if (k >= kAt) {
            gf += c.gfStepM;
            mw += c.mwStepCycles;
        }
        if (k == kAt) mw += c.mwSpikeCycles;
        const QualitySlipVerdict verdict = tests.Test(t, gf, mw);
        if (verdict.Slipped()) {
            found.push_back(verdict.seconds);
            byGeometryFree = verdict.geometryFree;
        }
    }
    if (!c.slip) {
        EXPECT_TRUE(found.empty()) << found.front();
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], 30.0 * kAt);
    EXPECT_EQ(byGeometryFree, c.byGeometryFree);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QualitySlipTestsTable,
    ::testing::Values(SlipCase{"Clean", 0, 0, 0, false, false},
                      SlipCase{"OneL1Cycle", 0.1903, 1, 0, true, true},
                      SlipCase{"OneL2Cycle", -0.2442, -1, 0, true, true},
                      SlipCase{"GeometryFreeBelowItsThreshold", 0.10, 0, 0, false, false},
                      SlipCase{"WideLaneAloneFoundAtItsFirstEpoch", 0.03, 3, 0, true, false},
                      SlipCase{"OneNoisyEpochIsNoSlip", 0, 0, 3, false, false},
                      SlipCase{"WideLaneBelowItsThreshold", 0, 0.6, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// After Restart the next epoch starts a new arc: no jump from the old one.
TEST(QualitySlipTestsTest, RestartForgetsTheArc) {
    QualitySlipTests tests;
    for (int k = 0; k < 10; ++k) tests.Test(k, 1.0, 5.0);
    tests.Restart();
    EXPECT_FALSE(tests.Test(10, 50.0, 80.0).Slipped());
    EXPECT_FALSE(tests.Test(11, 50.0, 80.0).Slipped());
}

struct ClockCase {
    const char* name;
    int satellites;
    double jumpMs;                      // on every range from kClockAt on
    double oneRangeM;                   // on the first satellite's range alone from kClockAt on
    std::optional<double> offsetJumpS;  // on the epoch's clock offset from kClockAt on
    bool jump;
};

constexpr int kClockAt = 12;

class QualityClockJumpsTable : public ::testing::TestWithParam<ClockCase> {};

TEST_P(QualityClockJumpsTable, FindsAJumpCommonToEveryRange) {
    const ClockCase& c = GetParam();
    QualityClockJumps clock;
    std::vector<int> jumps;
    for (int k = 0; k < 20; ++k) {
        const double t = 30.0 * k;
        clock.BeginEpoch(t, k > 0);
        for (int s = 0; s < c.satellites; ++s) {
            // Ranges changing by hundreds of m/s with a little acceleration, and a receiver clock drifting.
            double range = 2.1e7 + 1000.0 * s + (300.0 - 90.0 * s) * t + 0.05 * t * t + 50.0 * t * 1e-3;
            if (k >= kClockAt) range += c.jumpMs * 299792.458 + (s == 0 ? c.oneRangeM : 0.0);
            clock.AddRange(s, range);
        }
        std::optional<double> offset;
        if (c.offsetJumpS) offset = 1e-4 + 2e-8 * t + (k >= kClockAt ? *c.offsetJumpS : 0.0);
        if (clock.EndEpoch(offset)) jumps.push_back(k);
    }
    if (c.jump) {
        EXPECT_EQ(jumps, std::vector<int>{kClockAt});
    } else {
        EXPECT_TRUE(jumps.empty()) << jumps.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QualityClockJumpsTable,
    ::testing::Values(ClockCase{"Steady", 6, 0, 0, std::nullopt, false},
                      ClockCase{"OneMillisecond", 6, 1, 0, std::nullopt, true},
                      ClockCase{"MinusThreeMilliseconds", 6, -3, 0, std::nullopt, true},
                      ClockCase{"HalfAMillisecondIsNone", 6, 0.5, 0, std::nullopt, false},
                      ClockCase{"OneRangeAloneIsNone", 6, 0, 299792.458, std::nullopt, false},
                      ClockCase{"OneSatelliteIsTooFew", 1, 1, 0, std::nullopt, false},
                      ClockCase{"ClockOffsetStep", 6, 0, 0, 1e-3, true},
                      ClockCase{"ClockOffsetSteady", 6, 0, 0, 0.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
