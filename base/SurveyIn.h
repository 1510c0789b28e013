#pragma once
// Survey-in: the base position as the mean of the receiver's own solutions, for at least a set
// time and until the mean's standard deviation is below a set value.
//
// Only solutions of the kinds picked count (3D, and a solution kind among those picked); the
// others are counted by why they were left out, so a survey that waits can say for what.
//
// sigma is the 3D standard deviation of the mean, sqrt(sx^2 + sy^2 + sz^2), in metres. Successive
// solutions are far from independent (multipath and the atmosphere change over minutes), so it is
// not spread / sqrt(n): the solutions are averaged in blocks of kBlock, which absorbs the
// correlation within a block, and the block means' own lag-1 autocorrelation r (taken as an AR(1)
// process, r below 0 read as 0) gives their effective number k (1 - r) / (1 + r); per axis,
// sigma^2 = variance of the block means / that number. It is known once kMinimumBlocks blocks are
// complete.
//
// Outliers: after a warm-up of kWarmUpSolutions, a solution farther from the running mean than
// kOutlierSigmas times the solutions' spread (and at least kMinOutlierGateM) is rejected and
// counted; it moves neither the mean nor sigma. A k-sigma gate needs no history, and the floor
// keeps a very steady series (RTK fixed) from rejecting its own next solution.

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
    size_t offered = 0;     // every solution the receiver gave
    size_t used = 0;        // counted into the mean
    size_t rejected = 0;    // outliers
    size_t withoutFix = 0;  // no solution, or none with a position
    size_t not3d = 0;       // 2D (or of a mode the receiver's codes do not place)
    size_t otherKind = 0;   // 3D, of a kind not picked
    // The mean of the solutions: the antenna's reference point, as the receiver gives it.
    std::optional<EcefPoint> mean;
    std::optional<double> spreadM;  // the solutions' 3D standard deviation, from the second on
    std::optional<double> sigmaM;   // the mean's, once kMinimumBlocks are complete
    size_t blocks = 0;              // complete blocks
    std::chrono::milliseconds elapsed{0};
    std::chrono::milliseconds timeLeft{0};
    std::chrono::seconds minimumDuration{0};
    double maximumSigmaM = 0.0;
    bool complete = false;
};

class SurveyIn {
  public:
    static constexpr size_t kWarmUpSolutions = 10;
    static constexpr double kOutlierSigmas = 4.0;
    static constexpr double kMinOutlierGateM = 0.1;
    static constexpr std::chrono::seconds kBlock{30};
    static constexpr size_t kMinimumBlocks = 10;
    static constexpr double kMinimumEffectiveBlocks = 3.0;

    enum class Take { kUsed, kNotPicked, kOutlier, kComplete };

    // Starts at the clock's now; the clock outlives the survey.
    SurveyIn(const Clock& clock, SurveyInSettings settings);

    // Complete once the time is over and sigma is known and low enough; then it takes no more.
    Take Add(const ReceiverFix& fix);
    SurveyInProgress Progress() const;
    // Once complete, the base position: the mean is the antenna's reference point, the mark lies
    // antennaHeightM below it.
    std::optional<BasePosition> Result(double antennaHeightM) const;

  private:
    bool Refused(const ReceiverFix& fix);
    double SpreadM() const;
    void CloseBlocksBefore(Clock::TimePoint now);
    std::optional<double> MeanSigmaM() const;

    const Clock& clock_;
    SurveyInSettings settings_;
    Clock::TimePoint start_;
    std::optional<EcefPoint> origin_;  // the first solution; sums are kept from it
    std::array<double, 3> mean_{};     // from the origin
    std::array<double, 3> squares_{};  // sums of squared deviations (Welford)
    SurveyInProgress counts_;          // the counts, kept as they are told
    // The block under way: its index from the start, its sums and count.
    long long blockIndex_ = 0;
    std::array<double, 3> blockSum_{};
    size_t blockCount_ = 0;
    std::vector<std::array<double, 3>> blockMeans_;  // from the origin
    std::optional<double> sigmaM_;
    bool complete_ = false;
};
