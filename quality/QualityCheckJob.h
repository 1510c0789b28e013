#pragma once
// A quality check as a job for an OwnedWorker: runs the check on the worker's thread, reports its
// progress in whole percents (each once), stops when the worker is asked to, and hands the outcome
// to the UI thread through the worker's handoff, ahead of the job's last report.

#include <functional>
#include <string>

#include "platform/OwnedWorker.h"
#include "quality/QualityCheck.h"
#include "quality/QualityReport.h"

// The check and its two renderings.
struct QualityEngine {
    // RunQualityCheck, QualitySummaryText and QualityJson.
    static QualityEngine Program();

    using Run =
        std::function<bool(const QualityOptions&, const QualityRunHooks&, QualityReport&, std::string&)>;
    using Render = std::function<std::string(const QualityReport&)>;
    Run run;
    Render summaryText;
    Render json;
};

struct QualityCheckOutcome {
    enum class End { kDone, kFailed, kStopped };
    End end = End::kFailed;
    QualityReport report;  // filled for kDone
    std::string error;     // the reason for kFailed
};

class QualityCheckJob {
  public:
    using Apply = std::function<void(const QualityCheckOutcome&)>;

    // The last report is OnFinished(true, "") for a report, (false, reason) otherwise; a stopped
    // check's reason is kStopped.
    static constexpr const char* kStopped = "The check was stopped.";

    static OwnedWorker::Job Make(QualityOptions options, QualityEngine::Run check,
                                 const UiThreadHandoff& handoff, Apply apply);
    // The work itself, on the calling thread.
    static QualityCheckOutcome Run(const QualityOptions& options, const QualityEngine::Run& check,
                                   const Event& stop, WorkerReporter& reporter);
};
