// Survey-in on scripted series of solutions: the mean, sigma, the outlier gate and when it stops.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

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

TEST(SurveyIn, AveragesTheSolutionsAndGivesTheirSpread) {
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
    EXPECT_NEAR(*progress.spreadM, std::hypot(0.3 * scale, 0.4 * scale), 1e-9);
    EXPECT_FALSE(progress.sigmaM) << "no block of 30 s is complete yet";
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
    const double sigma = *before.spreadM;
    EXPECT_EQ(survey.Add(Solution(SurveyIn::kOutlierSigmas * sigma + 0.05, 0, 0)), SurveyIn::Take::kOutlier);
    const SurveyInProgress after = survey.Progress();
    EXPECT_EQ(after.rejected, 1u);
    EXPECT_EQ(after.used, before.used);
    EXPECT_EQ(after.mean->x, before.mean->x);
    EXPECT_EQ(*after.spreadM, sigma);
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

// Complete only when the time is over and the mean's sigma is known and low enough, whichever
// comes last. The series wobbles by +-0.1 m each second and steps by +-step from one block of 30 s
// to the next, which the mean's sigma follows.
TEST(SurveyIn, StopsWhenBothTheTimeAndTheSigmaAreReached) {
    const struct {
        const char* name;
        int seconds;
        double sigma;
        double step;
        int solutions;  // one a second
        bool complete;
    } kCases[] = {
        {"time and sigma", 400, 0.5, 0.0, 420, true},
        {"time and sigma, stepping", 400, 0.5, 0.1, 420, true},
        {"time not over", 600, 0.5, 0.0, 420, false},
        {"sigma too high", 30, 0.1, 1.0, 420, false},
        {"too few blocks for a sigma", 0, 0.5, 0.0, 290, false},
        {"too few for the warm-up", 0, 0.5, 0.0, 5, false},
    };
    for (const auto& c : kCases) {
        FakeClock clock;
        SurveyIn survey(clock, Settings(c.seconds, c.sigma));
        for (int i = 0; i < c.solutions; ++i) {
            survey.Add(Solution(Wobble(i, 0.1) + Wobble(i / 30, c.step), 0, 0));
            clock.Advance(std::chrono::seconds(1));
        }
        EXPECT_EQ(survey.Progress().complete, c.complete) << c.name;
        EXPECT_EQ(survey.Result(1.5).has_value(), c.complete) << c.name;
    }
}

// The solutions are the antenna's: the base's mark lies the antenna height below their mean.
TEST(SurveyIn, TakesNothingMoreOnceCompleteAndGivesTheMarkBelowTheMean) {
    FakeClock clock;
    SurveyIn survey(clock, Settings(5, 0.5));
    for (int i = 0; i <= 300 && !survey.Progress().complete; ++i) {
        survey.Add(Solution(Wobble(i, 0.1), 0, 0));
        clock.Advance(std::chrono::seconds(1));
    }
    ASSERT_TRUE(survey.Progress().complete);
    EXPECT_EQ(survey.Add(Solution(0, 0, 0)), SurveyIn::Take::kComplete);
    EXPECT_EQ(survey.Progress().timeLeft, std::chrono::milliseconds(0));
    const std::optional<BasePosition> base = survey.Result(1.25);
    ASSERT_TRUE(base);
    const EcefPoint mean = *survey.Progress().mean;
    EXPECT_LT(Wgs84::DistanceM(mean, kTruth), 0.001);
    EXPECT_NEAR(Wgs84::DistanceM(base->AntennaReferencePoint(), mean), 0.0, 1e-6);
    const GeodeticPosition antenna = Wgs84::ToGeodetic(mean);
    const GeodeticPosition mark = base->Geodetic();
    EXPECT_NEAR(mark.latitudeDeg, antenna.latitudeDeg, 1e-9);
    EXPECT_NEAR(mark.longitudeDeg, antenna.longitudeDeg, 1e-9);
    EXPECT_NEAR(mark.heightM, antenna.heightM - 1.25, 1e-6);
    EXPECT_EQ(base->antennaHeightM, 1.25);
}

// Noise of sigma per axis, one solution a second: white, or correlated over tau seconds (a
// first-order Gauss-Markov process, as multipath and the atmosphere move a solution). Gives the
// second it completed at (or none within the hours given) and the mean's distance from the truth.
struct NoisyRun {
    std::optional<int> completedAtS;
    double errorM = 0.0;
};

NoisyRun RunNoisy(unsigned seed, double sigma, double tauS, int minimumS, double askedM, int hours) {
    FakeClock clock;
    SurveyIn survey(clock, Settings(minimumS, askedM));
    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    const double carried = tauS > 0 ? std::exp(-1.0 / tauS) : 0.0;
    std::array<double, 3> noise{};
    for (double& axis : noise) axis = sigma * normal(random);
    NoisyRun run;
    for (int second = 0; second <= hours * 3600; ++second) {
        survey.Add(Solution(noise[0], noise[1], noise[2]));
        if (survey.Progress().complete) {
            run.completedAtS = second;
            run.errorM = Wgs84::DistanceM(*survey.Progress().mean, kTruth);
            return run;
        }
        clock.Advance(std::chrono::seconds(1));
        for (double& axis : noise)
            axis = carried * axis + std::sqrt(1 - carried * carried) * sigma * normal(random);
    }
    return run;
}

// 0.5 m of noise on each axis (0.87 m in 3D) and 0.5 m asked of the mean: white noise ends as
// soon as the time is over; noise correlated over 5 minutes holds the mean's true sigma above
// 0.5 m for about half an hour (3 x 0.25 m^2 x 2 x 300 s / T), and spread / sqrt(n) would have
// ended it at the first sigma, after ten blocks.
TEST(SurveyIn, EndsOnNoiseWhenTheMeanIsGoodEnoughAndNotEarlierOnCorrelatedNoise) {
    const struct {
        const char* name;
        double tauS;
        int minimumS;
        int earliestS;
        int latestS;
    } kCases[] = {
        {"white", 0, 600, 600, 660},
        {"white, short minimum", 0, 60, 300, 600},
        {"correlated over 5 min", 300, 60, 1200, 4 * 3600},
    };
    for (const auto& c : kCases) {
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            const NoisyRun run = RunNoisy(seed, 0.5, c.tauS, c.minimumS, 0.5, 4);
            ASSERT_TRUE(run.completedAtS) << c.name << " seed " << seed;
            EXPECT_GE(*run.completedAtS, c.earliestS) << c.name << " seed " << seed;
            EXPECT_LE(*run.completedAtS, c.latestS) << c.name << " seed " << seed;
            EXPECT_LT(run.errorM, 2 * 0.5) << c.name << " seed " << seed;
        }
    }
}

}  // namespace
