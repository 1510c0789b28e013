/*
 * Runs one quality check from end to end. It checks the elevation mask, loads each navigation file
 * into a QualitySky and opens the input as RINEX or as a receiver log. It takes the receiver place
 * from the header or from the log's fix when there is one, then streams the epochs into a
 * QualityAnalyzer, whose Finish fills the report. When no place is known, the first epochs are
 * held back until a code-only fix succeeds or the waiting limit is reached, and only then are they
 * analysed, in order. The stop hook is polled between navigation files, after setup and every
 * kReportEpochs epochs.
 */
#include "quality/QualityCheck.h"

#include <cmath>
#include <deque>
#include <memory>
#include <optional>

#include "quality/QualityAnalyzer.h"
#include "quality/QualityCodeFix.h"
#include "quality/QualityLogInput.h"
#include "quality/QualityRinexInput.h"
#include "quality/QualitySky.h"
#include "rinexread/RinexObservationReader.h"

namespace {

// Epochs tried for a code-only fix when the file gives no place.
constexpr size_t kFixEpochs = 20;
// Epochs between two progress reports and looks at the stop hook.
constexpr long kReportEpochs = 2000;
// A header position nearer the Earth's centre than this is none (RINEX writes zeros).
constexpr double kLeastPositionRadiusM = 1e6;

// The epochs of either input, one at a time.
struct EpochSource {
    // At most one of the two readers is used: the log when it is set, else the RINEX reader.
    std::unique_ptr<RinexObservationReader> rinex;
    std::unique_ptr<QualityLogInput> log;

    // An empty error on a false return means the data simply ended; the loop below treats a
    // non-empty error as failure.
    bool Next(RinexObservationEpoch& epoch, std::string& error) {
        if (log) return log->Next(epoch, error);
        if (rinex->Next(epoch)) return true;
        error = rinex->Error();
        return false;
    }
    // Only the log knows how far it is.
    std::optional<double> Fraction() const {
        return log ? std::optional<double>(log->Fraction()) : std::nullopt;
    }
};

// An empty stopAsked hook counts as never stopping.
bool Stopped(const QualityRunHooks& hooks, std::string& error) {
    if (!hooks.stopAsked || !hooks.stopAsked()) return false;
    error = "stopped";
    return true;
}

}  // namespace

bool RunQualityCheck(const QualityOptions& options, const QualityRunHooks& hooks, QualityReport& report,
                     std::string& error) {
    // The report is reset first, so an earlier run's figures cannot leak into this one; only the
    // file name is kept.
    report = QualityReport{};
    report.file = options.file;
    // NaN fails isfinite and is rejected as well; 0 is allowed, 90 is not.
    if (!std::isfinite(options.elevationMaskDeg) || options.elevationMaskDeg < 0 ||
        options.elevationMaskDeg >= 90) {
        error = "the elevation mask must be from 0 up to 90 degrees";
        return false;
    }
    report.elevationMaskDeg = options.elevationMaskDeg;

    QualitySky sky;
    for (const std::string& nav : options.navFiles) {
        if (!AddRinexNavigation(nav, sky, error)) {
            error = nav + ": " + error;
            return false;
        }
        if (Stopped(hooks, error)) return false;
    }

    EpochSource source;
    std::optional<double> intervalS;
    if (LooksLikeRinexObservation(options.file)) {
        source.rinex = RinexObservationReader::Open(options.file, error);
        if (!source.rinex) return false;
        const RinexObservationHeader& header = source.rinex->Header();
        intervalS = header.intervalS;
        for (const auto& [slot, channel] : header.glonassFrequencyNumbers)
            sky.SetGlonassChannel(slot, channel);
        // A header position of all zeros has radius 0 and is ignored, as is anything not beyond
        // 1,000 km from the centre; the place then stays unset here.
        if (const auto& xyz = header.approxPositionXyzM;
            xyz && std::hypot((*xyz)[0], (*xyz)[1], (*xyz)[2]) > kLeastPositionRadiusM) {
            sky.SetReceiver({(*xyz)[0], (*xyz)[1], (*xyz)[2]});
            report.extra.positionSource = "header";
        }
    } else {
        source.log = std::make_unique<QualityLogInput>();
        if (!source.log->Open(options.file, error)) return false;
        if (!source.log->ReadEphemerides(sky, hooks.stopAsked, error)) return false;
        if (source.log->Fix()) {
            sky.SetReceiver(*source.log->Fix());
            report.extra.positionSource = "log fix";
        }
    }

    if (Stopped(hooks, error)) return false;

    // Without a place, the first epochs wait for a code-only fix from one of them.
    std::deque<RinexObservationEpoch> waiting;
    QualityAnalyzer analyzer(sky, options.elevationMaskDeg, intervalS);
    RinexObservationEpoch epoch;
    // A code fix is tried only when there is no place yet and the sky holds ephemerides; otherwise
    // epochs go straight to the analyzer.
    bool placing = !sky.Receiver() && sky.HasEphemerides();
    for (long epochs = 1;; ++epochs) {
        const bool more = source.Next(epoch, error);
        if (!more && !error.empty()) return false;
        if (more) {
            if (placing) {
                if (const std::optional<EcefPoint> fix = QualityCodeFix(epoch, sky)) {
                    sky.SetReceiver(*fix);
                    report.extra.positionSource = "code-only fix";
                }
                // Placing stops once a fix succeeds or 20 epochs have been tried. The epoch just
                // tried is not queued yet, so with 19 waiting, 19 + 1 < 20 is false and the
                // twentieth epoch ends the wait.
                placing = !sky.Receiver() && waiting.size() + 1 < kFixEpochs;
            }
            // Every epoch is queued, placing or not, so the drain below serves both paths.
            waiting.push_back(std::move(epoch));
            // While placing, the analyzer sees nothing yet, and the queue keeps the epochs in
            // their order.
            if (placing) continue;
        }
        // Drains in arrival order, so held epochs are analysed with whatever place was found
        // before any later epoch; at the end of the data this also flushes epochs still waiting.
        for (; !waiting.empty(); waiting.pop_front()) analyzer.Add(waiting.front());
        if (!more) break;
        // The count starts at 1 and includes epochs held while placing, so progress and stop are
        // checked every 2000 epochs read.
        if (epochs % kReportEpochs == 0) {
            if (Stopped(hooks, error)) return false;
            if (hooks.progress) {
                if (const std::optional<double> fraction = source.Fraction()) hooks.progress(*fraction);
            }
        }
    }
    analyzer.Finish(report);
    // An input where no epoch counted as present is a failure, not an empty report.
    if (report.epochsPresent == 0) {
        error = options.file + " holds no observations";
        return false;
    }
    // The place used, from whichever source, is written at the end, so a fix found while placing
    // is reported too.
    if (const std::optional<EcefPoint>& place = sky.Receiver())
        report.extra.positionXyzM = {{place->x, place->y, place->z}};
    if (hooks.progress) hooks.progress(1.0);
    return true;
}
