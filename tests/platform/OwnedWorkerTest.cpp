#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/OwnedWorker.h"
#include "platform/QueueMessageRouter.h"
#include "tests/support/HeldWorkerThreads.h"
#include "tests/support/WaitUntil.h"

namespace {

// A UI-side reporter: records each report with the thread it arrived on.
struct RecordingReporter : WorkerReporter {
    void OnProgress(int percent) override { Record("progress " + std::to_string(percent)); }
    void OnStatus(const std::string& text) override { Record("status " + text); }
    void OnFinished(bool ok, const std::string& text) override {
        Record(std::string(ok ? "done " : "failed ") + text);
        if (onFinished) onFinished();
    }
    void Record(std::string entry) {
        reports.push_back(std::move(entry));
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> reports;
    std::vector<std::thread::id> threads;
    std::function<void()> onFinished;
};

class OwnedWorkerTest : public ::testing::Test {
  protected:
    // Drains the router until the reporter has seen count reports or the guard ends.
    void DrainUntil(size_t count) {
        while (ui.reports.size() < count && router.WaitForMessages(kHangGuardMs)) router.Drain();
    }

    QueueMessageRouter router;
    RecordingReporter ui;
};

TEST_F(OwnedWorkerTest, ReportsReachTheUiThreadInOrderOnlyWhenItDrains) {
    OwnedWorker worker(router, ui);
    Event reported(EventReset::Manual);
    ASSERT_TRUE(worker.Start([&](const Event&, WorkerReporter& reporter) {
        reporter.OnStatus("scanning");
        reporter.OnProgress(50);
        reporter.OnFinished(true, "3 files");
        reported.Set();
    }));
    ASSERT_TRUE(reported.Wait(kHangGuardMs));
    // Nothing ran on the job's thread.
    EXPECT_TRUE(ui.reports.empty());
    DrainUntil(3);
    EXPECT_EQ(ui.reports, (std::vector<std::string>{"status scanning", "progress 50", "done 3 files"}));
    for (std::thread::id id : ui.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(OwnedWorkerTest, AResultHandedOffKeepsItsPlaceAmongTheReports) {
    OwnedWorker worker(router, ui);
    std::vector<int> result;
    ASSERT_TRUE(worker.Start([&](const Event&, WorkerReporter& reporter) {
        reporter.OnProgress(90);
        std::vector<int> found = {3, 1, 4};
        worker.Handoff().Post([&, found] {
            result = found;
            ui.Record("result");
        });
        reporter.OnFinished(true, "scan");
    }));
    DrainUntil(3);
    EXPECT_EQ(ui.reports, (std::vector<std::string>{"progress 90", "result", "done scan"}));
    EXPECT_EQ(result, (std::vector<int>{3, 1, 4}));
}

TEST_F(OwnedWorkerTest, CancelEndsAJobWaitingOnItsStopEvent) {
    OwnedWorker worker(router, ui);
    ASSERT_TRUE(worker.Start([](const Event& stop, WorkerReporter& reporter) {
        const bool stopped = stop.Wait(kHangGuardMs);
        reporter.OnFinished(!stopped, stopped ? "cancelled" : "timed out");
    }));
    EXPECT_FALSE(worker.Start([](const Event&, WorkerReporter&) {})) << "one job at a time";
    worker.Cancel();
    DrainUntil(1);
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(ui.reports, (std::vector<std::string>{"failed cancelled"}));
    // The worker takes a new job once the last one has returned.
    EXPECT_TRUE(worker.Start([](const Event&, WorkerReporter& reporter) { reporter.OnProgress(100); }));
    DrainUntil(2);
    EXPECT_EQ(ui.reports.back(), "progress 100");
}

TEST_F(OwnedWorkerTest, TheLastReportFindsTheJobOverWhileItsThreadStillWindsDown) {
    std::atomic<bool> secondRan{false};
    OwnedWorker worker(router, ui);
    HeldWorkerThreads held;  // released before the worker joins
    worker.SetWindDownObserver(held.Observer());
    std::optional<bool> runningAtLastReport;
    std::optional<bool> startedFromLastReport;
    ui.onFinished = [&] {
        runningAtLastReport = worker.IsRunning();
        startedFromLastReport = worker.Start([&](const Event&, WorkerReporter&) { secondRan = true; });
    };
    ASSERT_TRUE(worker.Start([](const Event&, WorkerReporter& reporter) {
        reporter.OnProgress(50);
        reporter.OnFinished(true, "first");
    }));
    ASSERT_TRUE(held.WaitHeld(1));
    DrainUntil(2);
    EXPECT_EQ(ui.reports, (std::vector<std::string>{"progress 50", "done first"}));
    ASSERT_TRUE(runningAtLastReport.has_value());
    EXPECT_FALSE(*runningAtLastReport);
    ASSERT_TRUE(startedFromLastReport.has_value());
    EXPECT_TRUE(*startedFromLastReport) << "the start did not wait for the winding-down thread";
    // The new job begins only once the thread before has ended.
    EXPECT_FALSE(secondRan.load());
    held.Release(2);
    worker.Wait();
    EXPECT_TRUE(secondRan.load());
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(OwnedWorkerTest, AJobWithAnInterfaceOfItsOwnMarksItsLastReport) {
    std::vector<std::string> made;  // on the job's thread, read after the hold
    std::atomic<bool> runningAtLastReport{true};
    std::atomic<bool> nextRan{false};
    OwnedWorker worker(router);
    HeldWorkerThreads held;
    worker.SetWindDownObserver(held.Observer());
    ASSERT_TRUE(worker.Start([&](const Event&, WorkerReporter&) {
        worker.EndWith([&] { made.push_back("first end"); });
        // A second last report makes the one held before at once, in order.
        worker.EndWith([&] {
            runningAtLastReport = worker.IsRunning();
            made.push_back("last");
        });
        made.push_back("job returns");
    }));
    ASSERT_TRUE(held.WaitHeld(1));
    EXPECT_EQ(made, (std::vector<std::string>{"first end", "job returns", "last"}));
    EXPECT_FALSE(runningAtLastReport.load());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.Start([&](const Event&, WorkerReporter&) { nextRan = true; }));
    held.Release(2);
    worker.Wait();
    EXPECT_TRUE(nextRan.load());
}

TEST_F(OwnedWorkerTest, ReportsPendingWhenTheWorkerGoesAreDroppedNotRun) {
    {
        OwnedWorker worker(router, ui);
        ASSERT_TRUE(worker.Start([](const Event&, WorkerReporter& reporter) { reporter.OnProgress(10); }));
        worker.Stop();
        EXPECT_EQ(router.PendingCount(), 1u);
    }
    EXPECT_EQ(router.PendingCount(), 0u);
    router.Drain();
    EXPECT_TRUE(ui.reports.empty());
}

TEST_F(OwnedWorkerTest, WaitLetsTheJobFinishWithoutAskingItToStop) {
    // A worker whose job reports through an interface of its own needs no UI-side reporter.
    OwnedWorker worker(router);
    std::atomic<int> steps{0};
    std::atomic<bool> askedToStop{false};
    ASSERT_TRUE(worker.Start([&](const Event& stop, WorkerReporter&) {
        for (int i = 0; i < 1000; ++i) ++steps;
        askedToStop = stop.IsSet();
    }));
    worker.Wait();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(steps.load(), 1000);
    EXPECT_FALSE(askedToStop.load());
    EXPECT_EQ(router.PendingCount(), 0u);
}

TEST_F(OwnedWorkerTest, HandoffRefusesAnEmptyCallAndRunsOthersOnlyWhenTheRouterDrains) {
    UiThreadHandoff handoff(router);
    EXPECT_FALSE(handoff.Post({}));
    bool ran = false;
    EXPECT_TRUE(handoff.Post([&] { ran = true; }));
    EXPECT_FALSE(ran);
    router.Drain();
    EXPECT_TRUE(ran);
}

}  // namespace

// The wind-down observer is the worker's own: a worker not given it passes no thread through it.
TEST_F(OwnedWorkerTest, OnlyTheWorkerGivenTheObserverIsHeldAsItWindsDown) {
    OwnedWorker observed(router);
    OwnedWorker other(router);
    HeldWorkerThreads held;  // released before the workers join
    observed.SetWindDownObserver(held.Observer());
    ASSERT_TRUE(other.Start([](const Event&, WorkerReporter&) {}));
    ASSERT_TRUE(observed.Start([](const Event&, WorkerReporter&) {}));
    ASSERT_TRUE(held.WaitHeld(1));
    held.Release(2);
    other.Wait();
    observed.Wait();
    // Both threads have ended, so every thread that was to reach the hold has.
    EXPECT_EQ(held.Arrived(), 1);
}
