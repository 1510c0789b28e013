#include "base/SurveyInText.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Metres(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f m", value);
    return text;
}

// The solutions left out, each reason with its count: ", 45 2D fixes ignored".
std::string Ignored(const SurveyInProgress& progress) {
    std::string text;
    if (progress.not3d > 0) text += ", " + Counted(progress.not3d, "2D fix", "2D fixes") + " ignored";
    if (progress.otherKind > 0)
        text += ", " + Counted(progress.otherKind, "3D solution", "3D solutions") +
                " of kinds not picked ignored";
    if (progress.withoutFix > 0)
        text += ", " + Counted(progress.withoutFix, "without a fix", "without a fix");
    return text;
}

}  // namespace

std::string SurveyInText::Counts(const SurveyInProgress& progress, const char* sigmaName) {
    if (progress.used == 0 && progress.offered > 0) {
        const bool only3dOfOtherKinds = progress.not3d == 0 && progress.withoutFix == 0;
        return std::string(only3dOfOtherKinds ? "no solution of the kinds picked yet" : "no 3D fix yet") +
               ": 0 of " + Counted(progress.offered, "solution", "solutions") + " counted" +
               Ignored(progress);
    }
    std::string text = progress.used + progress.rejected >= progress.offered
                           ? Counted(progress.used, "solution", "solutions")
                           : std::to_string(progress.used) + " of " +
                                 Counted(progress.offered, "solution", "solutions") + " counted";
    if (progress.rejected > 0) text += ", " + Counted(progress.rejected, "outlier", "outliers");
    text += Ignored(progress);
    if (progress.sigmaM) text += ", " + std::string(sigmaName) + " " + Metres(*progress.sigmaM);
    return text;
}

std::string SurveyInText::Waiting(const SurveyInProgress& progress, const char* sigmaName) {
    if (progress.complete) return "complete";
    if (progress.timeLeft.count() > 0) return {};
    if (progress.used == 0) return "waiting for a 3D solution of the kinds picked";
    const std::string sigma = sigmaName;
    const std::string block = " blocks of " + std::to_string(SurveyIn::kBlock.count()) + " s";
    if (!progress.sigmaM && progress.blocks < SurveyIn::kMinimumBlocks)
        return "waiting for " + std::to_string(SurveyIn::kMinimumBlocks) + block + " for " + sigma + " (" +
               std::to_string(progress.blocks) + " so far)";
    if (!progress.sigmaM)
        return "waiting for " + sigma + ": the solutions wander too slowly to tell after " +
               std::to_string(progress.blocks) + block;
    return "waiting for " + sigma + " below " + Metres(progress.maximumSigmaM);
}

double SurveyInText::Fraction(const SurveyInProgress& progress) {
    if (progress.complete) return 1.0;
    const double total = double(std::chrono::milliseconds(progress.minimumDuration).count());
    const double time = total > 0 ? std::min(1.0, double(progress.elapsed.count()) / total) : 1.0;
    double evidence = 0.0;
    if (progress.sigmaM)
        evidence = *progress.sigmaM > 0 ? std::min(1.0, progress.maximumSigmaM / *progress.sigmaM) : 1.0;
    else if (progress.used > 0)
        evidence = double(progress.blocks) / double(SurveyIn::kMinimumBlocks);
    // Not full until complete: the last step is the one that completes it.
    return std::min({time, evidence, 0.999});
}
