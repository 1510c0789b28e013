// What a survey says it counted and waits for, and its bar: never full before it is complete.

#include <gtest/gtest.h>

#include <chrono>

#include "base/SurveyInText.h"

namespace {

using std::chrono::seconds;

SurveyInProgress Survey(size_t offered, size_t used, seconds elapsed) {
    SurveyInProgress progress;
    progress.offered = offered;
    progress.used = used;
    progress.minimumDuration = seconds(120);
    progress.maximumSigmaM = 0.5;
    progress.elapsed = elapsed;
    progress.timeLeft = elapsed < progress.minimumDuration ? progress.minimumDuration - elapsed : seconds(0);
    return progress;
}

TEST(SurveyInText, SaysWhatItCountedWhatItLeftOutAndWhatItWaitsFor) {
    SurveyInProgress noFix = Survey(120, 0, seconds(300));
    noFix.not3d = 45;
    noFix.withoutFix = 75;
    SurveyInProgress otherKinds = Survey(30, 0, seconds(60));
    otherKinds.otherKind = 30;
    SurveyInProgress fewBlocks = Survey(130, 128, seconds(150));
    fewBlocks.not3d = 2;
    fewBlocks.blocks = 4;
    SurveyInProgress highSigma = Survey(600, 599, seconds(600));
    highSigma.rejected = 1;
    highSigma.blocks = 19;
    highSigma.sigmaM = 0.8;
    SurveyInProgress wandering = Survey(900, 900, seconds(900));
    wandering.blocks = 29;
    SurveyInProgress running = Survey(12, 12, seconds(20));
    running.sigmaM = 0.3;
    SurveyInProgress done = highSigma;
    done.sigmaM = 0.45;
    done.complete = true;
    const struct {
        const char* name;
        SurveyInProgress progress;
        const char* counts;
        const char* waiting;
    } kCases[] = {
        {"nothing yet", Survey(0, 0, seconds(0)), "0 solutions", ""},
        {"no 3D fix", noFix,
         "no 3D fix yet: 0 of 120 solutions counted, 45 2D fixes ignored, 75 without a fix",
         "waiting for a 3D solution of the kinds picked"},
        {"3D of other kinds", otherKinds,
         "no solution of the kinds picked yet: 0 of 30 solutions counted, 30 3D solutions of kinds not "
         "picked "
         "ignored",
         ""},
        {"too few blocks", fewBlocks, "128 of 130 solutions counted, 2 2D fixes ignored",
         "waiting for 10 blocks of 30 s for sigma (4 so far)"},
        {"blocks too alike to tell", wandering, "900 solutions",
         "waiting for sigma: the solutions wander too slowly to tell after 29 blocks of 30 s"},
        {"sigma too high", highSigma, "599 solutions, 1 outlier, sigma 0.80 m",
         "waiting for sigma below 0.50 m"},
        {"time left", running, "12 solutions, sigma 0.30 m", ""},
        {"complete", done, "599 solutions, 1 outlier, sigma 0.45 m", "complete"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(SurveyInText::Counts(c.progress, "sigma"), c.counts) << c.name;
        EXPECT_EQ(SurveyInText::Waiting(c.progress, "sigma"), c.waiting) << c.name;
    }
}

TEST(SurveyInText, TheBarIsFullOnlyOnceComplete) {
    SurveyInProgress noFix = Survey(500, 0, seconds(600));
    noFix.not3d = 500;
    SurveyInProgress fewBlocks = Survey(300, 300, seconds(600));
    fewBlocks.blocks = 5;
    SurveyInProgress highSigma = Survey(600, 600, seconds(600));
    highSigma.blocks = 19;
    highSigma.sigmaM = 1.0;
    SurveyInProgress halfTime = highSigma;
    halfTime.elapsed = seconds(60);
    halfTime.sigmaM = 0.1;
    SurveyInProgress reached = halfTime;
    reached.elapsed = seconds(600);
    SurveyInProgress done = reached;
    done.complete = true;
    const struct {
        const char* name;
        SurveyInProgress progress;
        double fraction;
    } kCases[] = {
        {"no 3D fix, time over", noFix, 0.0},          {"half the blocks", fewBlocks, 0.5},
        {"sigma twice the asked", highSigma, 0.5},     {"half the time", halfTime, 0.5},
        {"all reached, not yet told", reached, 0.999}, {"complete", done, 1.0},
    };
    for (const auto& c : kCases) EXPECT_DOUBLE_EQ(SurveyInText::Fraction(c.progress), c.fraction) << c.name;
}

}  // namespace
