/*
 * Decides, epoch by epoch, whether one satellite's two-band arc has slipped, and builds the
 * combinations it tests. Test compares the geometry-free value with a least-squares line through
 * the kept epochs. It then compares the Melbourne-Wuebbena value with a running mean and scatter
 * kept by Welford's update. A lone Melbourne-Wuebbena jump is held as a suspect until the next
 * epoch confirms or drops it. A slip or a call to Restart clears the fit window, the statistics
 * and any suspect, so the arc begins again.
 */
#include "quality/QualitySlipTests.h"

#include <algorithm>
#include <cmath>

#include "message/GlonassChannelTable.h"

QualitySlipVerdict QualitySlipTests::Test(double seconds, double geometryFreeM,
                                          std::optional<double> melbourneWuebbenaCycles) {
    QualitySlipVerdict verdict;
    verdict.seconds = seconds;
    // With no kept epoch there is no prediction, so the first epoch of an arc never counts as a
    // geometry-free slip.
    if (const std::optional<double> predicted = PredictGeometryFree(seconds))
        verdict.geometryFree = std::fabs(geometryFreeM - *predicted) > kGeometryFreeJumpM;

    std::optional<double> confirmed;  // the suspect that this epoch confirms
    bool jumped = false;
    // A suspect is confirmed only when this epoch also jumps from the mean and lies within the
    // threshold of the suspect. For example, with mean 0, threshold 2, suspect 3.1 and this epoch
    // 2.8, both are beyond 2 and only 0.3 apart, so the suspect is confirmed.
    if (melbourneWuebbenaCycles && mwCount_ > 0) {
        const double threshold = MelbourneWuebbenaThreshold();
        jumped = std::fabs(*melbourneWuebbenaCycles - mwMean_) > threshold;
        if (suspect_ && jumped && std::fabs(*melbourneWuebbenaCycles - *suspect_) <= threshold)
            confirmed = suspect_;
    }
    // Without a value at this epoch nothing can confirm the waiting suspect, so it is dropped.
    if (!melbourneWuebbenaCycles) suspect_.reset();

    // A geometry-free slip decides the epoch by itself; the Melbourne-Wuebbena flag only records
    // whether that test agreed.
    if (verdict.geometryFree) {
        verdict.melbourneWuebbena = jumped;
        Restart();
    } else if (confirmed) {
        verdict.melbourneWuebbena = true;
        verdict.seconds = suspectSeconds_;
        Restart();
        AddMelbourneWuebbena(*confirmed);
    } else if (jumped && !suspect_) {
        suspect_ = melbourneWuebbenaCycles;
        suspectSeconds_ = seconds;
        melbourneWuebbenaCycles.reset();  // kept out of the arc's mean until the next epoch tells
    } else {
        suspect_.reset();
        if (jumped) melbourneWuebbenaCycles.reset();  // a second stray epoch in a row
    }

    // When the window is full, the oldest epoch is shifted out so that the latest always stays
    // last.
    if (fitCount_ == kGeometryFreeFitEpochs) {
        std::move(times_ + 1, times_ + fitCount_, times_);
        std::move(values_ + 1, values_ + fitCount_, values_);
        --fitCount_;
    }
    times_[fitCount_] = seconds;
    values_[fitCount_] = geometryFreeM;
    ++fitCount_;
    if (melbourneWuebbenaCycles) AddMelbourneWuebbena(*melbourneWuebbenaCycles);
    return verdict;
}

double QualitySlipTests::MelbourneWuebbenaThreshold() const {
    // mwCount_ is at least 5 past this line, so the n-1 divisor is never zero. For example, 10
    // values whose squares sum to 0.9 give sigma 0.316 and a threshold of max(1, 1.26) = 1.26
    // cycles.
    if (mwCount_ < kMelbourneWuebbenaSettleEpochs) return kMelbourneWuebbenaStartCycles;
    const double sigma = std::sqrt(mwSquares_ / double(mwCount_ - 1));
    return std::max(kMelbourneWuebbenaMinCycles, kMelbourneWuebbenaSigmas * sigma);
}

void QualitySlipTests::AddMelbourneWuebbena(double cycles) {
    // Welford's update: the squared deviation uses the mean both before and after the new value,
    // which avoids the cancellation of summing raw squares.
    ++mwCount_;
    const double delta = cycles - mwMean_;
    mwMean_ += delta / double(mwCount_);
    mwSquares_ += delta * (cycles - mwMean_);
}

void QualitySlipTests::Restart() {
    fitCount_ = 0;
    mwCount_ = 0;
    mwMean_ = 0;
    mwSquares_ = 0;
    suspect_.reset();
}

std::optional<double> QualitySlipTests::PredictGeometryFree(double seconds) const {
    if (fitCount_ == 0) return std::nullopt;
    // A single epoch gives no slope, so its value is predicted to stay constant.
    if (fitCount_ == 1) return values_[0];
    // Least-squares line through the kept epochs, times taken from the first to keep digits.
    double st = 0, sv = 0, stt = 0, stv = 0;
    for (int i = 0; i < fitCount_; ++i) {
        const double t = times_[i] - times_[0];
        st += t;
        sv += values_[i];
        stt += t * t;
        stv += t * values_[i];
    }
    const double n = fitCount_;
    const double denominator = n * stt - st * st;
    // The denominator is zero only when all kept times are equal; the latest value then stands as
    // the prediction.
    if (denominator <= 0) return values_[fitCount_ - 1];
    const double slope = (n * stv - st * sv) / denominator;
    const double intercept = (sv - slope * st) / n;
    return intercept + slope * (seconds - times_[0]);
}

double QualityGeometryFreeM(double phaseA, double phaseB, double fa, double fb) {
    // Phase in cycles times the wavelength c/f gives metres.
    return phaseA * kGnssSpeedOfLight / fa - phaseB * kGnssSpeedOfLight / fb;
}

double QualityMelbourneWuebbenaCycles(double phaseA, double phaseB, double codeA, double codeB, double fa,
                                      double fb) {
    // The wide-lane phase difference minus the frequency-weighted code, expressed in wide-lane
    // wavelengths. Geometry, clocks and first-order ionosphere cancel in it.
    const double wideLaneM = kGnssSpeedOfLight / (fa - fb);
    const double narrowLaneCode = (fa * codeA + fb * codeB) / (fa + fb);
    return (phaseA - phaseB) - narrowLaneCode / wideLaneM;
}

double QualityMultipathM(double code, double phaseA, double phaseB, double fa, double fb) {
    // For L1/L2, alpha is about 1.647 and k about 3.09. The combination cancels geometry and
    // first-order ionosphere, leaving multipath, noise and a constant from the ambiguities.
    const double alpha = (fa / fb) * (fa / fb);
    const double k = 2.0 / (alpha - 1.0);
    return code - (1.0 + k) * phaseA * kGnssSpeedOfLight / fa + k * phaseB * kGnssSpeedOfLight / fb;
}
