// Survey-in on scripted series of solutions: the mean, sigma, the outlier gate and when it stops.

#include <gtest/gtest.h>

#include <cmath>

#include "base/SurveyIn.h"
#include "tests/support/FakeClock.h"

namespace {

const EcefPoint kTruth{-4'646'000.0, 2'553'000.0, -3'534'000.0};

ReceiverFix Solution(double dx, double dy, double dz, SolutionKind kind = SolutionKind::kAutonomous,
                     FixDimension dimension = FixDimension::k3D) {
    ReceiverFix fix;
    fix.dimension = dimension;
    fix.kind = kind;
    fix.ecefXM = kTruth.x + dx;
    fix.ecefYM = kTruth.y + dy;
    fix.ecefZM = kTruth.z + dz;
    return fix;
}

SurveyInSettings Settings(int seconds, double sigma) {
    SurveyInSettings settings;
    settings.minimumDuration = std::chrono::seconds(seconds);
    settings.maximumSigmaM = sigma;
    return settings;
}

// Offsets of +-a on each axis in turn: mean zero, each axis' sample deviation known.
double Wobble(int i, double a) { return (i % 2 == 0 ? a : -a); }

TEST(SurveyIn, AveragesTheSolutionsAndGivesTheirSigma) {
    FakeClock clock;
    SurveyIn survey(clock, Settings(3600, 0.01));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(survey.Add(Solution(Wobble(i, 0.3), Wobble(i, 0.4), 1.0)), SurveyIn::Take::kUsed);
        clock.Advance(std::chrono::seconds(1));
    }
    const SurveyInProgress progress = survey.Progress();
    ASSERT_TRUE(progress.mean);
    EXPECT_NEAR(progress.mean->x, kTruth.x, 1e-6);
    EXPECT_NEAR(progress.mean->y, kTruth.y, 1e-6);
    EXPECT_NEAR(progress.mean->z, kTruth.z + 1.0, 1e-6);
    // Each axis' sample deviation: a * sqrt(n / (n - 1)).
    const double scale = std::sqrt(20.0 / 19.0);
    EXPECT_NEAR(*progress.sigmaM, std::hypot(0.3 * scale, 0.4 * scale), 1e-9);
    EXPECT_EQ(progress.used, 20u);
    EXPECT_EQ(progress.timeLeft, std::chrono::seconds(3600 - 20));
    EXPECT_FALSE(progress.complete);
    EXPECT_FALSE(survey.Result(0.0));
}

TEST(SurveyIn, CountsOnlyThePickedKindsOfSolution) {
    FakeClock clock;
    SurveyInSettings settings = Settings(10, 5.0);
    settings.kinds = {SolutionKind::kRtkFixed, SolutionKind::kRtkFloat};
    SurveyIn survey(clock, settings);
    EXPECT_EQ(survey.Add(Solution(50, 0, 0)), SurveyIn::Take::kNotPicked);
    EXPECT_EQ(survey.Add(Solution(0, 0, 0, SolutionKind::kRtkFixed, FixDimension::k2D)),
              SurveyIn::Take::kNotPicked);
    EXPECT_EQ(survey.Add(Solution(1, 0, 0, SolutionKind::kRtkFloat)), SurveyIn::Take::kUsed);
    ReceiverFix none;
    EXPECT_EQ(survey.Add(none), SurveyIn::Take::kNotPicked);
    EXPECT_EQ(survey.Progress().used, 1u);
    EXPECT_NEAR(survey.Progress().mean->x, kTruth.x + 1, 1e-9);
}

TEST(SurveyIn, TakesASolutionGivenAsLatitudeLongitudeAndHeight) {
    FakeClock clock;
    SurveyIn survey(clock, Settings(10, 5.0));
    ReceiverFix fix;
    fix.dimension = FixDimension::k3D;
    fix.kind = SolutionKind::kAutonomous;
    const GeodeticPosition where = Wgs84::ToGeodetic(kTruth);
    fix.latitudeDeg = where.latitudeDeg;
    fix.longitudeDeg = where.longitudeDeg;
    fix.heightEllipsoidM = where.heightM;
    EXPECT_EQ(survey.Add(fix), SurveyIn::Take::kUsed);
    EXPECT_NEAR(Wgs84::DistanceM(*survey.Progress().mean, kTruth), 0.0, 1e-4);
}

// After the warm-up, a solution farther from the mean than 4 sigma (at least 0.1 m) is rejected
// and moves nothing; within the warm-up every picked solution counts.
TEST(SurveyIn, RejectsAnOutlierAfterTheWarmUpWithoutMovingTheMean) {
    FakeClock clock;
    SurveyIn survey(clock, Settings(3600, 0.01));
    for (size_t i = 0; i < SurveyIn::kWarmUpSolutions; ++i) survey.Add(Solution(Wobble(int(i), 0.5), 0, 0));
    const SurveyInProgress before = survey.Progress();
    const double sigma = *before.sigmaM;
    EXPECT_EQ(survey.Add(Solution(SurveyIn::kOutlierSigmas * sigma + 0.05, 0, 0)), SurveyIn::Take::kOutlier);
    const SurveyInProgress after = survey.Progress();
    EXPECT_EQ(after.rejected, 1u);
    EXPECT_EQ(after.used, before.used);
    EXPECT_EQ(after.mean->x, before.mean->x);
    EXPECT_EQ(*after.sigmaM, sigma);
    EXPECT_EQ(survey.Add(Solution(SurveyIn::kOutlierSigmas * sigma - 0.05, 0, 0)), SurveyIn::Take::kUsed);
}

TEST(SurveyIn, KeepsTheGateAtLeastItsFloorForASteadySeries) {
    FakeClock clock;
    SurveyIn survey(clock, Settings(3600, 0.01));
    for (size_t i = 0; i < SurveyIn::kWarmUpSolutions; ++i) survey.Add(Solution(0, 0, 0));
    EXPECT_EQ(survey.Add(Solution(0.09, 0, 0)), SurveyIn::Take::kUsed);
    EXPECT_EQ(survey.Add(Solution(0.2, 0, 0)), SurveyIn::Take::kOutlier);
}

TEST(SurveyIn, AcceptsAWildSolutionWithinTheWarmUp) {
    FakeClock clock;
    SurveyIn survey(clock, Settings(3600, 0.01));
    survey.Add(Solution(0, 0, 0));
    EXPECT_EQ(survey.Add(Solution(100, 0, 0)), SurveyIn::Take::kUsed);
}

// Complete only when the time is over and sigma is low enough, whichever comes last.
TEST(SurveyIn, StopsWhenBothTheTimeAndTheSigmaAreReached) {
    const struct {
        const char* name;
        int seconds;
        double sigma;
        double wobble;
        int solutions;
        bool complete;
    } kCases[] = {
        {"time and sigma", 30, 0.5, 0.1, 40, true},
        {"time not over", 60, 0.5, 0.1, 40, false},
        {"sigma too high", 30, 0.5, 1.0, 40, false},
        {"too few for the warm-up", 0, 0.5, 0.1, 5, false},
    };
    for (const auto& c : kCases) {
        FakeClock clock;
        SurveyIn survey(clock, Settings(c.seconds, c.sigma));
        for (int i = 0; i < c.solutions; ++i) {
            survey.Add(Solution(Wobble(i, c.wobble), 0, 0));
            clock.Advance(std::chrono::seconds(1));
        }
        EXPECT_EQ(survey.Progress().complete, c.complete) << c.name;
        EXPECT_EQ(survey.Result(1.5).has_value(), c.complete) << c.name;
    }
}

TEST(SurveyIn, TakesNothingMoreOnceCompleteAndGivesTheMeanAsTheBase) {
    FakeClock clock;
    SurveyIn survey(clock, Settings(5, 0.5));
    for (int i = 0; i < 12; ++i) {
        survey.Add(Solution(Wobble(i, 0.1), 0, 0));
        clock.Advance(std::chrono::seconds(1));
    }
    ASSERT_TRUE(survey.Progress().complete);
    EXPECT_EQ(survey.Add(Solution(0, 0, 0)), SurveyIn::Take::kComplete);
    EXPECT_EQ(survey.Progress().timeLeft, std::chrono::milliseconds(0));
    const std::optional<BasePosition> base = survey.Result(1.25);
    ASSERT_TRUE(base);
    EXPECT_NEAR(Wgs84::DistanceM(base->antennaReferencePoint, kTruth), 0.0, 1e-9);
    EXPECT_EQ(base->antennaHeightM, 1.25);
}

}  // namespace
