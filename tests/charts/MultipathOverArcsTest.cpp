#include "charts/SkyMapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Code minus phase of one value a second from t0: each arc's own offset plus the multipath given.
std::vector<HistoryBucket> Series(double t0, const std::vector<double>& offsets, const std::vector<double>& multipath,
                                  const std::vector<double>& skipSeconds = {}) {
    std::vector<HistoryBucket> buckets;
    for (size_t i = 0; i < multipath.size(); ++i) {
        const double t = t0 + double(i);
        bool skipped = false;
        for (const double skip : skipSeconds) skipped = skipped || std::fabs(skip - t) < 0.1;
        if (skipped) continue;
        const float value = float(offsets[i] + multipath[i]);
        buckets.push_back({t - 0.5, t + 0.5, value, value, value, 1});
    }
    return buckets;
}

TEST(MultipathOverArcs, RemovesEachArcsMeanAndBreaksArcsAtSlips) {
    // Two arcs of six values, the ambiguity jumping by 17 m at the slip at t = 106.
    const std::vector<double> multipath = {0.3, -0.3, 0.1, -0.1, 0.2, -0.2, 0.5, -0.5, 0.0, 0.4, -0.4, 0.0};
    std::vector<double> offsets(12, 1000.0);
    for (size_t i = 6; i < 12; ++i) offsets[i] = 1017.0;
    const std::vector<MultipathValue> values = MultipathOverArcs(
        Series(100, offsets, multipath), {{106.0, HistorySignalEvent::Kind::kSlip}});
    ASSERT_EQ(values.size(), 12u);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_DOUBLE_EQ(values[i].time, 100.0 + double(i));
        EXPECT_NEAR(values[i].metres, multipath[i], 1e-3) << "at " << i;
    }
}

TEST(MultipathOverArcs, WithoutTheSlipTheJumpWouldShowAsMultipath) {
    const std::vector<double> multipath(12, 0.0);
    std::vector<double> offsets(12, 1000.0);
    for (size_t i = 6; i < 12; ++i) offsets[i] = 1017.0;
    const std::vector<MultipathValue> values = MultipathOverArcs(Series(100, offsets, multipath), {});
    ASSERT_EQ(values.size(), 12u);
    EXPECT_NEAR(values[0].metres, -8.5, 1e-3);
}

TEST(MultipathOverArcs, AGapLongerThanFourStepsStartsANewArc) {
    std::vector<double> offsets(20, 50.0);
    for (size_t i = 10; i < 20; ++i) offsets[i] = 80.0;
    // Seconds 8 to 11 missing: a gap of five seconds between the arcs.
    const std::vector<MultipathValue> values =
        MultipathOverArcs(Series(0, offsets, std::vector<double>(20, 0.0), {8, 9, 10, 11}), {});
    ASSERT_EQ(values.size(), 16u);
    for (const MultipathValue& value : values) EXPECT_NEAR(value.metres, 0.0, 1e-3);
}

TEST(MultipathOverArcs, DropsArcsTooShortForAMean) {
    const std::vector<double> offsets(8, 10.0);
    const std::vector<MultipathValue> values =
        MultipathOverArcs(Series(0, offsets, std::vector<double>(8, 0.0)), {{3.0, HistorySignalEvent::Kind::kLossOfLock}});
    // Three values before the loss of lock are too few; five after it make an arc.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_DOUBLE_EQ(values.front().time, 3.0);
}

}  // namespace
