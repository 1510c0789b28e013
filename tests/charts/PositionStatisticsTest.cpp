/*
 * Checks SpreadOf, which turns a list of east/north fixes into a PositionSpread holding a count, a
 * centre, the mean, CEP50, CEP95 and 2DRMS. The distances are measured either from the mean of the
 * fixes (kMean) or from the origin (kReference). The cases run from exact geometry, a circle and
 * distances 1 to 100, to a seeded normal sample checked against the circular normal ratios. They
 * end with fixes that are not finite and an empty list.
 */
#include "charts/PositionStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Builds count points evenly spaced in angle on a circle of the given radius about (eastM,
// northM). With 36 points they lie 10 degrees apart, and their mean is the circle's centre.
std::vector<EastNorth> Circle(double radius, double eastM, double northM, int count) {
    std::vector<EastNorth> points;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        points.push_back({eastM + radius * std::cos(angle), northM + radius * std::sin(angle)});
    }
    return points;
}

// Every fix is 2 m from the mean, so CEP50 and CEP95 are both 2. 2DRMS, twice the root mean square
// distance, is 2 × 2 = 4.
TEST(PositionStatistics, FixesOnACircleAboutTheirMeanAllLieAtItsRadius) {
    const PositionSpread spread = SpreadOf(Circle(2.0, 10.0, -4.0, 36), SpreadCentre::kMean);
    EXPECT_EQ(spread.count, 36);
    EXPECT_NEAR(spread.centreEastM, 10.0, 1e-9);
    EXPECT_NEAR(spread.centreNorthM, -4.0, 1e-9);
    EXPECT_NEAR(spread.cep50M, 2.0, 1e-9);
    EXPECT_NEAR(spread.cep95M, 2.0, 1e-9);
    EXPECT_NEAR(spread.drms2M, 4.0, 1e-9);
}

TEST(PositionStatistics, AboutTheReferenceTheOffsetOfTheMeanCounts) {
    // Three metres east of the base, all fixes within a centimetre of each other.
    const PositionSpread spread = SpreadOf(Circle(0.01, 3.0, 0.0, 36), SpreadCentre::kReference);
    // With kReference the centre stays at the origin, while meanEastM still reports where the
    // fixes lie.
    EXPECT_EQ(spread.centreEastM, 0.0);
    EXPECT_EQ(spread.centreNorthM, 0.0);
    EXPECT_NEAR(spread.meanEastM, 3.0, 1e-9);
    // Every distance from the origin is 3 ± 0.01 m, so CEP50 is about 3 and 2DRMS about 2 × 3 = 6.
    EXPECT_NEAR(spread.cep50M, 3.0, 0.011);
    EXPECT_NEAR(spread.drms2M, 6.0, 0.011);
}

TEST(PositionStatistics, Cep50AndCep95AreTheDistancesHoldingHalfAnd95PercentOfTheFixes) {
    // Distances 1..100 m in assorted directions.
    std::vector<EastNorth> points;
    for (int i = 1; i <= 100; ++i) points.push_back({i * std::cos(i * 0.7), i * std::sin(i * 0.7)});
    const PositionSpread spread = SpreadOf(points, SpreadCentre::kReference);
    // The expected values fit linear interpolation at p·(n−1) in the sorted distances. 0.5 × 99 =
    // 49.5 lies between 50 and 51, giving 50.5. 0.95 × 99 = 94.05 lies between 95 and 96, giving
    // 95.05.
    EXPECT_NEAR(spread.cep50M, 50.5, 1e-9);
    EXPECT_NEAR(spread.cep95M, 95.05, 1e-9);
    // The squares of 1 to 100 sum to 338350, so the expected 2DRMS is 2·√3383.5, about 116.3.
    double squares = 0;
    for (int i = 1; i <= 100; ++i) squares += double(i) * i;
    EXPECT_NEAR(spread.drms2M, 2 * std::sqrt(squares / 100), 1e-9);
}

TEST(PositionStatistics, ACircularNormalSpreadGivesItsKnownRatios) {
    // For a circular normal spread of sigma per axis: CEP50 = 1.1774 sigma, CEP95 = 2.4477 sigma,
    // 2DRMS = 2.8284 sigma.
    std::mt19937 random(61);
    // The fixed seed 61 makes the 40000 draws the same on every run. The tolerance of 3% of sigma
    // allows for sampling scatter.
    std::normal_distribution<double> normal(0.0, 0.02);
    std::vector<EastNorth> points;
    for (int i = 0; i < 40000; ++i) points.push_back({5 + normal(random), -7 + normal(random)});
    const PositionSpread spread = SpreadOf(points, SpreadCentre::kMean);
    EXPECT_NEAR(spread.cep50M, 1.1774 * 0.02, 0.02 * 0.03);
    EXPECT_NEAR(spread.cep95M, 2.4477 * 0.02, 0.02 * 0.03);
    EXPECT_NEAR(spread.drms2M, 2.8284 * 0.02, 0.02 * 0.03);
}

TEST(PositionStatistics, LeavesOutFixesThatAreNotNumbers) {
    std::vector<EastNorth> points = Circle(1.0, 0, 0, 8);
    // A NaN east and an infinite north are both dropped, so only the 8 circle points count and
    // CEP95 stays at the radius 1.
    points.push_back({std::numeric_limits<double>::quiet_NaN(), 0});
    points.push_back({0, std::numeric_limits<double>::infinity()});
    const PositionSpread spread = SpreadOf(points, SpreadCentre::kMean);
    EXPECT_EQ(spread.count, 8);
    EXPECT_NEAR(spread.cep95M, 1.0, 1e-9);
    // An empty list gives a count of 0.
    EXPECT_EQ(SpreadOf({}, SpreadCentre::kMean).count, 0);
}

}  // namespace
