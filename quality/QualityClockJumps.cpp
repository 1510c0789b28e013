/*
 * Detects receiver clock jumps one epoch at a time. BeginEpoch opens an epoch and AddRange
 * collects one pseudorange per satellite. EndEpoch compares each range with what its
 * previous-epoch rate predicts and tests the clock offset against its own rate. The per-satellite
 * tracks and the offset's last value and rate carry over from one EndEpoch to the next, so each
 * epoch needs the calls in that order.
 */
#include "quality/QualityClockJumps.h"

#include <algorithm>
#include <cmath>

#include "message/GlonassChannelTable.h"

namespace {

// One millisecond of light travel, about 299.79 km.
constexpr double kMillisecondM = kGnssSpeedOfLight * 1e-3;

}  // namespace

void QualityClockJumps::BeginEpoch(double seconds, bool continuous) {
    previousSeconds_ = seconds_;
    seconds_ = seconds;
    continuous_ = continuous;
    pending_.clear();
}

void QualityClockJumps::AddRange(int satellite, double rangeM) { pending_.push_back({satellite, rangeM}); }

bool QualityClockJumps::EndEpoch(std::optional<double> clockOffsetS) {
    std::vector<double> residuals;
    for (const Pending& range : pending_) {
        const auto track = tracks_.find(range.satellite);
        // Only satellites seen in the immediately previous epoch, and with a known rate, give a
        // residual; a new satellite or an epoch after a gap gives none.
        if (!continuous_ || track == tracks_.end() || track->second.seconds != previousSeconds_ ||
            !track->second.rate)
            continue;
        const double dt = seconds_ - track->second.seconds;
        residuals.push_back(range.range - track->second.range - *track->second.rate * dt);
    }
    double jumpM = 0;
    if (residuals.size() >= 2) {
        std::vector<double> sorted = residuals;
        // The median residual is taken as the common step; with an even count it is the upper of
        // the two middle values.
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        const double median = sorted[sorted.size() / 2];
        // A median of 299,700 m rounds to 1 ms and lies 92 m from it, within 15 km, so if every
        // residual is within 2 km of it the epoch jumped by 299,700 m.
        const double milliseconds = std::round(median / kMillisecondM);
        const bool agree = std::all_of(residuals.begin(), residuals.end(),
                                       [median](double r) { return std::fabs(r - median) < kAgreementM; });
        if (agree && milliseconds != 0 &&
            std::fabs(median - milliseconds * kMillisecondM) < kMillisecondToleranceM)
            jumpM = median;
    }

    bool offsetJumped = false;
    double offsetJumpS = 0;
    if (clockOffsetS && lastOffset_ && continuous_) {
        const double dt = seconds_ - lastOffsetSeconds_;
        const double residual = *clockOffsetS - *lastOffset_ - offsetRate_.value_or(0) * dt;
        if (std::fabs(residual) >= kOffsetJumpS) {
            offsetJumped = true;
            offsetJumpS = residual;
        }
    }
    // The offset rate is refitted from the change less the jump, so after a jump it keeps the
    // slope it had before; an epoch without an offset drops both the value and the rate.
    if (clockOffsetS) {
        if (lastOffset_ && continuous_ && seconds_ > lastOffsetSeconds_)
            offsetRate_ = (*clockOffsetS - *lastOffset_ - offsetJumpS) / (seconds_ - lastOffsetSeconds_);
        else
            offsetRate_.reset();
        lastOffset_ = clockOffsetS;
        lastOffsetSeconds_ = seconds_;
    } else {
        lastOffset_.reset();
        offsetRate_.reset();
    }

    // Tracks are rebuilt from this epoch's ranges only, so a satellite missing for one epoch loses
    // its rate; subtracting jumpM keeps the jump out of the next rate.
    std::map<int, Track> next;
    for (const Pending& range : pending_) {
        Track track{range.range, seconds_, std::nullopt};
        const auto last = tracks_.find(range.satellite);
        if (continuous_ && last != tracks_.end() && last->second.seconds == previousSeconds_ &&
            seconds_ > previousSeconds_)
            track.rate = (range.range - last->second.range - jumpM) / (seconds_ - previousSeconds_);
        next.emplace(range.satellite, track);
    }
    tracks_.swap(next);
    return jumpM != 0 || offsetJumped;
}
