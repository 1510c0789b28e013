#include "base/SurveyIn.h"

#include <algorithm>
#include <cmath>

#include "model/FixEcef.h"

SurveyIn::SurveyIn(const Clock& clock, SurveyInSettings settings)
    : clock_(clock), settings_(std::move(settings)), start_(clock.Now()) {}

bool SurveyIn::Picked(const ReceiverFix& fix) const {
    return fix.dimension == FixDimension::k3D &&
           std::find(settings_.kinds.begin(), settings_.kinds.end(), fix.kind) != settings_.kinds.end();
}

double SurveyIn::SigmaM() const {
    if (used_ < 2) return 0.0;
    double sum = 0.0;
    for (double squares : squares_) sum += squares / double(used_ - 1);
    return std::sqrt(sum);
}

SurveyIn::Take SurveyIn::Add(const ReceiverFix& fix) {
    if (complete_) return Take::kComplete;
    const std::optional<EcefPoint> point = Picked(fix) ? FixEcefPosition(fix) : std::nullopt;
    if (!point) return Take::kNotPicked;
    if (!origin_) origin_ = point;
    const std::array<double, 3> offset{point->x - origin_->x, point->y - origin_->y, point->z - origin_->z};
    if (used_ >= kWarmUpSolutions) {
        double distance = 0.0;
        for (size_t axis = 0; axis < 3; ++axis) distance += std::pow(offset[axis] - mean_[axis], 2);
        if (std::sqrt(distance) > std::max(kOutlierSigmas * SigmaM(), kMinOutlierGateM)) {
            ++rejected_;
            return Take::kOutlier;
        }
    }
    ++used_;
    for (size_t axis = 0; axis < 3; ++axis) {
        const double before = offset[axis] - mean_[axis];
        mean_[axis] += before / double(used_);
        squares_[axis] += before * (offset[axis] - mean_[axis]);
    }
    complete_ = clock_.Now() - start_ >= settings_.minimumDuration && used_ >= kWarmUpSolutions &&
                SigmaM() <= settings_.maximumSigmaM;
    return Take::kUsed;
}

SurveyInProgress SurveyIn::Progress() const {
    SurveyInProgress progress;
    progress.used = used_;
    progress.rejected = rejected_;
    if (origin_)
        progress.mean = EcefPoint{origin_->x + mean_[0], origin_->y + mean_[1], origin_->z + mean_[2]};
    if (used_ >= 2) progress.sigmaM = SigmaM();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - start_);
    progress.timeLeft =
        std::max(std::chrono::milliseconds(0),
                 std::chrono::duration_cast<std::chrono::milliseconds>(settings_.minimumDuration) - elapsed);
    progress.complete = complete_;
    return progress;
}

std::optional<BasePosition> SurveyIn::Result(double antennaHeightM) const {
    const SurveyInProgress progress = Progress();
    if (!complete_ || !progress.mean) return std::nullopt;
    return BasePosition::FromEcef(*progress.mean, antennaHeightM);
}
