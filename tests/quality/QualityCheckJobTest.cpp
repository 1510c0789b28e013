/*
 * Tests of QualityCheckJob running on an OwnedWorker, which sends what it reports to a UiSide
 * through a QueueMessageRouter. Each test gives the job a scripted check function and starts it.
 * It then pumps the router on the test thread until the finished report arrives. Finally it
 * compares the ordered list of what the UI saw with the outcome the job applied. The fixture's
 * options carry two navigation files and a 12.5 mask, so the scripted check can show they reached
 * it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/QueueMessageRouter.h"
#include "quality/QualityCheckJob.h"
#include "tests/support/WaitUntil.h"

namespace {

// The UI side: reports and the applied outcome, in the order they arrive.
struct UiSide : WorkerReporter {
    void OnProgress(int percent) override { seen.push_back("progress " + std::to_string(percent)); }
    void OnStatus(const std::string& text) override { seen.push_back("status " + text); }
    void OnFinished(bool ok, const std::string& text) override {
        seen.push_back(std::string(ok ? "done " : "failed ") + text);
        // RunToEnd stops pumping the router once this is set.
        finished = true;
    }
    std::vector<std::string> seen;
    // Filled by the apply callback handed to the job, not by any reporter call.
    std::optional<QualityCheckOutcome> outcome;
    bool finished = false;
};

// A check that reports a fixed list of fractions and then ends as told.
QualityEngine::Run Reporting(std::vector<double> fractions, bool result, std::string error = {}) {
    return [=](const QualityOptions& options, const QualityRunHooks& hooks, QualityReport& report,
               std::string& reason) {
        for (double fraction : fractions) hooks.progress(fraction);
        report.file = options.file;
        report.elevationMaskDeg = options.elevationMaskDeg;
        // Set to the number of navigation files (2 with the fixture's options), so the test can
        // see that the list arrived whole.
        report.signals["G 1C"].observations = long(options.navFiles.size());
        reason = error;
        return result;
    };
}

class QualityCheckJobTest : public ::testing::Test {
  protected:
    // Starts the job, cancels at once if asked, and drains the router on this thread. It stops
    // when OnFinished has run or when no message comes within kHangGuardMs.
    void RunToEnd(QualityEngine::Run check, bool stopAtOnce = false) {
        OwnedWorker worker(router, ui);
        ASSERT_TRUE(worker.Start(QualityCheckJob::Make(options, std::move(check), worker.Handoff(),
                                                       [this](const QualityCheckOutcome& outcome) {
                                                           // The apply callback leaves its own mark in seen, so
                                                           // the order of the outcome against progress and
                                                           // finish can be checked.
                                                           ui.seen.push_back("outcome");
                                                           ui.outcome = outcome;
                                                       })));
        if (stopAtOnce) worker.Cancel();
        while (!ui.finished && router.WaitForMessages(kHangGuardMs)) router.Drain();
        ASSERT_TRUE(ui.finished);
        ASSERT_TRUE(ui.outcome);
    }

    QualityOptions options{"07590920.05o", {"07590920.05n", "30400920.05n"}, 12.5};
    QueueMessageRouter router;
    UiSide ui;
};

TEST_F(QualityCheckJobTest, TheReportReachesTheUiThreadBeforeTheLastReport) {
    RunToEnd(Reporting({0.25, 1}, true));
    // The outcome is applied before OnFinished, and OnFinished gets empty text on success.
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"progress 25", "progress 100", "outcome", "done "}));
    EXPECT_EQ(ui.outcome->end, QualityCheckOutcome::End::kDone);
    // The options reached the check as the page gave them.
    EXPECT_EQ(ui.outcome->report.file, "07590920.05o");
    EXPECT_EQ(ui.outcome->report.elevationMaskDeg, 12.5);
    EXPECT_EQ(ui.outcome->report.signals.at("G 1C").observations, 2);
}

TEST_F(QualityCheckJobTest, ProgressIsShownInWholePercentsEachOnceAndNeverOutsideTheBar) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // A whole percent is shown only when it differs from the last one shown. 0.001 rounds to the 0
    // already shown and 0.504 to the 50 already shown. NaN shows nothing. -3 is held at 0 and 2.0
    // at 100. The final 1 and infinity add nothing after 100. A lower percent after a higher one
    // (25 after 50) is still shown.
    RunToEnd(Reporting(
        {0, 0.001, 0.5, 0.504, kNaN, 0.25, -3, 2.0, 1, std::numeric_limits<double>::infinity()}, true));
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"progress 0", "progress 50", "progress 25", "progress 0",
                                                 "progress 100", "outcome", "done "}));
}

TEST_F(QualityCheckJobTest, AFailureBringsItsReasonAndNoReport) {
    struct Case {
        QualityEngine::Run check;
        std::string reason;
    };
    // A false result with an empty reason is shown with the fixed text "The check failed.".
    const std::vector<Case> cases = {
        {Reporting({}, false, "No observations in the file."), "No observations in the file."},
        {Reporting({}, false), "The check failed."},
        {[](const QualityOptions&, const QualityRunHooks&, QualityReport&, std::string&) -> bool {
             // An exception from the check ends the job as a failure, with the exception's message
             // as the reason.
             throw std::runtime_error("out of memory");
         },
         "out of memory"},
    };
    for (const Case& c : cases) {
        ui = UiSide{};
        RunToEnd(c.check);
        EXPECT_EQ(ui.seen, (std::vector<std::string>{"outcome", "failed " + c.reason}));
        EXPECT_EQ(ui.outcome->end, QualityCheckOutcome::End::kFailed);
        EXPECT_EQ(ui.outcome->error, c.reason);
        // Whatever the check put into the report is not passed on when it fails.
        EXPECT_TRUE(ui.outcome->report.signals.empty());
    }
}

// The check sees the worker's stop through its hook; what it was stopped with is no failure of the file.
TEST_F(QualityCheckJobTest, AStopAskedOfTheWorkerStopsTheCheck) {
    std::atomic<bool> sawStop{false};
    RunToEnd(
        [&](const QualityOptions&, const QualityRunHooks& hooks, QualityReport& report, std::string& error) {
            // Waits until the Cancel issued right after Start can be seen through the hook;
            // sawStop records whether it was seen.
            sawStop = WaitUntil([&] { return hooks.stopAsked(); });
            // Leaves a signal in the report and an error text, to show that neither reaches the UI
            // once the job is stopped.
            report.signals["G 1C"];
            error = "stopped";
            return false;
        },
        true);
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(ui.seen,
              (std::vector<std::string>{"outcome", std::string("failed ") + QualityCheckJob::kStopped}));
    EXPECT_EQ(ui.outcome->end, QualityCheckOutcome::End::kStopped);
    EXPECT_TRUE(ui.outcome->report.signals.empty());
}

}  // namespace
