#include "base/SurveyIn.h"

#include <algorithm>
#include <cmath>

#include "model/FixEcef.h"

SurveyIn::SurveyIn(const Clock& clock, SurveyInSettings settings)
    : clock_(clock), settings_(std::move(settings)), start_(clock.Now()) {
    counts_.minimumDuration = settings_.minimumDuration;
    counts_.maximumSigmaM = settings_.maximumSigmaM;
}

bool SurveyIn::Refused(const ReceiverFix& fix) {
    if (!fix.HasSolution() || !FixEcefPosition(fix)) {
        ++counts_.withoutFix;
    } else if (fix.dimension != FixDimension::k3D) {
        ++counts_.not3d;
    } else if (std::find(settings_.kinds.begin(), settings_.kinds.end(), fix.kind) == settings_.kinds.end()) {
        ++counts_.otherKind;
    } else {
        return false;
    }
    return true;
}

double SurveyIn::SpreadM() const {
    if (counts_.used < 2) return 0.0;
    double sum = 0.0;
    for (double squares : squares_) sum += squares / double(counts_.used - 1);
    return std::sqrt(sum);
}

void SurveyIn::CloseBlocksBefore(Clock::TimePoint now) {
    const long long index = (now - start_) / kBlock;
    if (index <= blockIndex_) return;
    if (blockCount_ > 0) {
        std::array<double, 3> mean{};
        for (size_t axis = 0; axis < 3; ++axis) mean[axis] = blockSum_[axis] / double(blockCount_);
        blockMeans_.push_back(mean);
        sigmaM_ = MeanSigmaM();
    }
    blockIndex_ = index;
    blockSum_ = {};
    blockCount_ = 0;
}

std::optional<double> SurveyIn::MeanSigmaM() const {
    const size_t k = blockMeans_.size();
    if (k < kMinimumBlocks) return std::nullopt;
    double variance = 0.0;
    for (size_t axis = 0; axis < 3; ++axis) {
        double mean = 0.0;
        for (const auto& block : blockMeans_) mean += block[axis] / double(k);
        double squares = 0.0;
        double lagged = 0.0;
        for (size_t i = 0; i < k; ++i) {
            const double deviation = blockMeans_[i][axis] - mean;
            squares += deviation * deviation;
            if (i + 1 < k) lagged += deviation * (blockMeans_[i + 1][axis] - mean);
        }
        // Block means alike to a micrometre leave no correlation to measure.
        if (squares <= double(k) * 1e-12) continue;
        // The estimate of r from k values runs low by about (1 + 4r) / k.
        const double measured = lagged / squares;
        const double r = std::max(0.0, measured + (1.0 + 4.0 * measured) / double(k));
        if (r >= 1.0) return std::nullopt;
        const double effectiveBlocks = double(k) * (1.0 - r) / (1.0 + r);
        // Too few independent blocks: the series has not yet shown how far it wanders.
        if (effectiveBlocks < kMinimumEffectiveBlocks) return std::nullopt;
        variance += squares / double(k - 1) / effectiveBlocks;
    }
    return std::sqrt(variance);
}

SurveyIn::Take SurveyIn::Add(const ReceiverFix& fix) {
    if (complete_) return Take::kComplete;
    ++counts_.offered;
    if (Refused(fix)) return Take::kNotPicked;
    const EcefPoint point = *FixEcefPosition(fix);
    if (!origin_) origin_ = point;
    const std::array<double, 3> offset{point.x - origin_->x, point.y - origin_->y, point.z - origin_->z};
    if (counts_.used >= kWarmUpSolutions) {
        double distance = 0.0;
        for (size_t axis = 0; axis < 3; ++axis) distance += std::pow(offset[axis] - mean_[axis], 2);
        if (std::sqrt(distance) > std::max(kOutlierSigmas * SpreadM(), kMinOutlierGateM)) {
            ++counts_.rejected;
            return Take::kOutlier;
        }
    }
    const Clock::TimePoint now = clock_.Now();
    CloseBlocksBefore(now);
    ++counts_.used;
    ++blockCount_;
    for (size_t axis = 0; axis < 3; ++axis) {
        const double before = offset[axis] - mean_[axis];
        mean_[axis] += before / double(counts_.used);
        squares_[axis] += before * (offset[axis] - mean_[axis]);
        blockSum_[axis] += offset[axis];
    }
    complete_ = now - start_ >= settings_.minimumDuration && counts_.used >= kWarmUpSolutions && sigmaM_ &&
                *sigmaM_ <= settings_.maximumSigmaM;
    return Take::kUsed;
}

SurveyInProgress SurveyIn::Progress() const {
    SurveyInProgress progress = counts_;
    if (origin_)
        progress.mean = EcefPoint{origin_->x + mean_[0], origin_->y + mean_[1], origin_->z + mean_[2]};
    if (counts_.used >= 2) progress.spreadM = SpreadM();
    progress.sigmaM = sigmaM_;
    progress.blocks = blockMeans_.size();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - start_);
    progress.elapsed = elapsed;
    progress.timeLeft =
        std::max(std::chrono::milliseconds(0),
                 std::chrono::duration_cast<std::chrono::milliseconds>(settings_.minimumDuration) - elapsed);
    progress.complete = complete_;
    return progress;
}

std::optional<BasePosition> SurveyIn::Result(double antennaHeightM) const {
    const SurveyInProgress progress = Progress();
    if (!complete_ || !progress.mean) return std::nullopt;
    return BasePosition::FromAntennaReferencePoint(*progress.mean, antennaHeightM);
}
