#pragma once
// Survey-in: the base position as the mean of the receiver's own solutions, for at least a set
// time and until their spread is below a set value.
//
// Only solutions of the kinds picked count (3D, and a solution kind among those picked). sigma
// is the 3D standard deviation of the solutions counted, sqrt(sx^2 + sy^2 + sz^2), in metres.
// Outliers: after a warm-up of kWarmUpSolutions, a solution farther from the running mean than
// kOutlierSigmas times sigma (and at least kMinOutlierGateM) is rejected and counted; it moves
// neither the mean nor sigma. A k-sigma gate needs no history, and the floor keeps a very steady
// series (RTK fixed) from rejecting its own next solution.

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "base/BasePosition.h"
#include "model/ReceiverFix.h"
#include "platform/Clock.h"

struct SurveyInSettings {
    std::chrono::seconds minimumDuration{300};
    double maximumSigmaM = 2.0;
    std::vector<SolutionKind> kinds{SolutionKind::kAutonomous, SolutionKind::kDifferential,
                                    SolutionKind::kRtkFloat, SolutionKind::kRtkFixed};
};

struct SurveyInProgress {
    size_t used = 0;
    size_t rejected = 0;  // outliers
    std::optional<EcefPoint> mean;
    std::optional<double> sigmaM;  // from the second solution on
    std::chrono::milliseconds timeLeft{0};
    bool complete = false;
};

class SurveyIn {
  public:
    static constexpr size_t kWarmUpSolutions = 10;
    static constexpr double kOutlierSigmas = 4.0;
    static constexpr double kMinOutlierGateM = 0.1;

    enum class Take { kUsed, kNotPicked, kOutlier, kComplete };

    // Starts at the clock's now; the clock outlives the survey.
    SurveyIn(const Clock& clock, SurveyInSettings settings);

    // Complete once the time is over, at least the warm-up counted and sigma is low enough; then
    // it takes no more.
    Take Add(const ReceiverFix& fix);
    SurveyInProgress Progress() const;
    // The mean as a base position once complete.
    std::optional<BasePosition> Result(double antennaHeightM) const;

  private:
    bool Picked(const ReceiverFix& fix) const;
    double SigmaM() const;

    const Clock& clock_;
    SurveyInSettings settings_;
    Clock::TimePoint start_;
    std::optional<EcefPoint> origin_;  // the first solution; sums are kept from it
    std::array<double, 3> mean_{};     // from the origin
    std::array<double, 3> squares_{};  // sums of squared deviations (Welford)
    size_t used_ = 0;
    size_t rejected_ = 0;
    bool complete_ = false;
};
