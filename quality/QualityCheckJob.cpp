/*
 * Wraps a quality check into a worker job. Run calls the check on the worker's thread, with hooks
 * tied to the worker's stop event and reporter, and turns its return value, an exception or a stop
 * into an outcome. Make's job then posts that outcome to the UI thread and only afterwards sends
 * the final OnFinished.
 */
#include "quality/QualityCheckJob.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

QualityEngine QualityEngine::Program() { return {RunQualityCheck, QualitySummaryText, QualityJson}; }

OwnedWorker::Job QualityCheckJob::Make(QualityOptions options, QualityEngine::Run check,
                                       const UiThreadHandoff& handoff, Apply apply) {
    // handoff is captured by reference, so it must outlive the job.
    return [options = std::move(options), check = std::move(check), &handoff, apply = std::move(apply)](
               const Event& stop, WorkerReporter& reporter) {
        QualityCheckOutcome outcome = Run(options, check, stop, reporter);
        const bool ok = outcome.end == QualityCheckOutcome::End::kDone;
        const std::string reason =
            outcome.end == QualityCheckOutcome::End::kStopped ? kStopped : outcome.error;
        // If the post fails, apply never runs, and the job finishes as failed with its own reason
        // in place of the check's.
        if (!handoff.Post([apply, outcome = std::move(outcome)] { apply(outcome); })) {
            reporter.OnFinished(false, "The check's result could not be handed over.");
            return;
        }
        reporter.OnFinished(ok, ok ? std::string() : reason);
    };
}

QualityCheckOutcome QualityCheckJob::Run(const QualityOptions& options, const QualityEngine::Run& check,
                                         const Event& stop, WorkerReporter& reporter) {
    QualityCheckOutcome outcome;
    // -1 matches no percent, so the first progress call is always reported.
    int shown = -1;
    QualityRunHooks hooks;
    hooks.progress = [&](double fraction) {
        if (!std::isfinite(fraction)) return;
        // Truncated, not rounded: 0.999 reports 99, and only 1.0 reports 100.
        const int percent = int(std::clamp(fraction, 0.0, 1.0) * 100);
        if (percent == shown) return;
        shown = percent;
        reporter.OnProgress(percent);
    };
    hooks.stopAsked = [&stop] { return stop.IsSet(); };
    bool done = false;
    try {
        done = check(options, hooks, outcome.report, outcome.error);
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    if (done) {
        outcome.end = QualityCheckOutcome::End::kDone;
    } else {
        // A stop is judged by the event, not by the error text, so a check that fails after a stop
        // was asked still ends as stopped; any partial report is dropped.
        outcome.report = {};
        outcome.end = stop.IsSet() ? QualityCheckOutcome::End::kStopped : QualityCheckOutcome::End::kFailed;
        if (outcome.end == QualityCheckOutcome::End::kFailed && outcome.error.empty())
            outcome.error = "The check failed.";
    }
    return outcome;
}
