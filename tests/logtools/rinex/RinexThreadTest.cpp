#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "logtools/rinex/CRinexThread.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "message/CZephMEAS1B.h"
#include "tests/support/HeldWorkerThreads.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

constexpr int kWaitMs = 10000;

class RinexThread : public ::testing::Test {
  protected:
    // A log long enough for every pass to report each percent.
    RinexJobParams LongJob() { return MakeJob(dir_, OneHertzLog(400)); }
    std::string Obs() const { return ReadFileBytes(dir_.Path() / "site0360.10O"); }
    // The result must be the job's last report.
    void ExpectLastReportIsResult(int code) const {
        const std::vector<RinexReport> reports = reporter_.Reports();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().kind, RinexReport::kResult);
        EXPECT_EQ(reports.back().value, code);
        EXPECT_EQ(reporter_.Texts(RinexReport::kResult).size(), 1u);
    }
    // The last progress percentage reported, and whether it came in the measurement pass.
    int LastProgressInDataPass() const {
        int last = -1;
        bool dataPass = false;
        for (const RinexReport& report : reporter_.Reports()) {
            if (report.kind == RinexReport::kStatus)
                dataPass = report.text == "3/3. scanning for Measurement data";
            if (report.kind == RinexReport::kProgress) last = dataPass ? report.value : -1;
        }
        return last;
    }
    // Starts the thread on the job and waits until it holds at the first report of the percent.
    void StartAndSuspendAt(CRinexThread& thread, RinexJobParams& params, int percent) {
        reporter_.onProgress = [this, &thread, percent](int reported) {
            if (reported == percent && !suspended_.exchange(true)) thread.Suspend();
        };
        thread.SetParams(&params);
        ASSERT_TRUE(thread.CreateThread());
        ASSERT_TRUE(WaitUntil([&] { return suspended_.load(); }));
    }

    TempDirectory dir_;
    RecordingRinexReporter reporter_;
    std::atomic<bool> suspended_{false};
    ScopedQueueRouter router_;
};

TEST_F(RinexThread, RunsTheJobAndReportsItsResultLast) {
    RinexJobParams params = LongJob();
    CRinexThread thread(router_, reporter_);
    // Held while the second start is tried, so a busy machine cannot finish the job first.
    ASSERT_NO_FATAL_FAILURE(StartAndSuspendAt(thread, params, 10));
    EXPECT_FALSE(thread.CreateThread());
    thread.Resume();
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.ExitCode(), RINEX_RESULT_COMPLETED);
    ExpectLastReportIsResult(RINEX_RESULT_COMPLETED);
}

TEST_F(RinexThread, TheResultFindsTheRunOverAndANewRunStartsWhileTheThreadStillWindsDown) {
    RinexJobParams cancelled = LongJob();
    RinexJobParams next = MakeJob(dir_, OneHertzLog(400), "other");
    CRinexThread thread(router_, reporter_);
    HeldWorkerThreads held;  // released before the thread joins
    thread.SetWindDownObserver(held.Observer());
    // Held first, so that a busy machine cannot let the job finish before the cancel.
    ASSERT_NO_FATAL_FAILURE(StartAndSuspendAt(thread, cancelled, 10));
    thread.Cancel();
    ASSERT_TRUE(held.WaitHeld(1));
    ExpectLastReportIsResult(RINEX_RESULT_CANCELLED);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.ExitCode(), RINEX_RESULT_CANCELLED);

    // The cancel ends with its run.
    thread.SetParams(&next);
    ASSERT_TRUE(thread.CreateThread());
    held.Release(2);
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), RINEX_RESULT_COMPLETED);
    EXPECT_EQ(reporter_.Texts(RinexReport::kResult).size(), 2u);
    EXPECT_EQ(reporter_.Reports().back().value, RINEX_RESULT_COMPLETED);
}

TEST_F(RinexThread, WithoutAJobReportsResult4) {
    CRinexThread thread(router_, reporter_);
    ASSERT_TRUE(thread.CreateThread());
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), RINEX_RESULT_SCREEN_VALUES);
    ExpectLastReportIsResult(RINEX_RESULT_SCREEN_VALUES);
}

// Cancelled in the middle of the data pass: result 5 last, the files closed with their last line
// ended, and the thread over.
TEST_F(RinexThread, CancelMidPassEndsWithResult5AndClosedFiles) {
    RinexJobParams params = LongJob();
    CRinexThread thread(router_, reporter_);
    std::atomic<int> cancelledAt{-1};
    // The third pass starts with its status; cancel once it is half through.
    reporter_.onProgress = [&](int percent) {
        const std::vector<std::string> statuses = reporter_.Texts(RinexReport::kStatus);
        if (cancelledAt < 0 && !statuses.empty() && statuses.back() == "3/3. scanning for Measurement data" &&
            percent >= 50) {
            cancelledAt = percent;
            thread.Cancel();
        }
    };
    thread.SetParams(&params);
    ASSERT_TRUE(thread.CreateThread());
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), RINEX_RESULT_CANCELLED);
    ExpectLastReportIsResult(RINEX_RESULT_CANCELLED);
    ASSERT_GE(cancelledAt, 50);
    EXPECT_EQ(LastProgressInDataPass(), cancelledAt.load());  // nothing read on after the cancel point

    const std::string obs = Obs();
    ASSERT_GE(obs.size(), 2u);
    EXPECT_EQ(obs.substr(obs.size() - 2), "\r\n");
    const size_t written = EpochTimes(SplitCrLf(obs)).size();
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 400u);
}

TEST_F(RinexThread, PauseHoldsTheJobAndResumeLetsItFinish) {
    RinexJobParams params = LongJob();
    CRinexThread thread(router_, reporter_);
    ASSERT_NO_FATAL_FAILURE(StartAndSuspendAt(thread, params, 30));
    // Held at the cancel point right after the report that paused it.
    const size_t held = reporter_.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(reporter_.Count(), held);
    EXPECT_TRUE(thread.IsRunning());

    thread.Resume();
    ASSERT_TRUE(reporter_.WaitFor(RinexReport::kResult, kWaitMs));
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), RINEX_RESULT_COMPLETED);
    ExpectLastReportIsResult(RINEX_RESULT_COMPLETED);
    EXPECT_EQ(EpochTimes(SplitCrLf(Obs())).size(), 400u);
}

TEST_F(RinexThread, CancelWhilePausedEndsWithResult5) {
    RinexJobParams params = LongJob();
    CRinexThread thread(router_, reporter_);
    ASSERT_NO_FATAL_FAILURE(StartAndSuspendAt(thread, params, 30));
    thread.Cancel();
    ASSERT_TRUE(reporter_.WaitFor(RinexReport::kResult, kWaitMs));
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), RINEX_RESULT_CANCELLED);
    ExpectLastReportIsResult(RINEX_RESULT_CANCELLED);
}

TEST_F(RinexThread, DestroyingARunningThreadCancelsAndJoinsIt) {
    RinexJobParams params = LongJob();
    {
        CRinexThread thread(router_, reporter_);
        ASSERT_NO_FATAL_FAILURE(StartAndSuspendAt(thread, params, 10));
    }
    ExpectLastReportIsResult(RINEX_RESULT_CANCELLED);
}

// Measurements that decode in the header pass and throw in the data pass: a fault in the middle
// of a job, with its files open.
class FaultyMeasurements : public CZephMEAS1B {
  public:
    FaultyMeasurements(GlonassChannelTable& channels, std::atomic<int>& decodes, int faultAt)
        : CZephMEAS1B(channels), decodes_(decodes), faultAt_(faultAt) {}
    bool Decode(const char* frame, int length) override {
        if (++decodes_ == faultAt_) throw std::runtime_error("decoder broke");
        return CZephMEAS1B::Decode(frame, length);
    }

  protected:
    // Every frame decoded whole, so the header pass counts each epoch once.
    bool TakePresenceKey(ByteCursor, std::vector<uint8_t>&) const override { return false; }

  private:
    std::atomic<int>& decodes_;
    int faultAt_;
};

// Tessaview's rules with a measurement decoder that breaks at its faultAt-th decode.
class FaultyMeasurementsProgram : public TessaviewRinexPolicy {
  public:
    FaultyMeasurementsProgram(std::atomic<int>& decodes, int faultAt) {
        messages_.measurements = [&decodes, faultAt](GlonassChannelTable& channels) {
            return std::make_unique<FaultyMeasurements>(channels, decodes, faultAt);
        };
    }
    const RinexMessageSet& Messages() const override { return messages_; }

  private:
    RinexMessageSet messages_;
};

TEST_F(RinexThread, AFaultEndsItsJobOnlyWithItsTextAndTheFilesClosed) {
    const size_t descriptorsBefore = OpenDescriptorCount();
    constexpr int kEpochs = 5;
    RinexJobParams params = MakeJob(dir_, OneHertzLog(kEpochs));
    std::atomic<int> decodes{0};
    // The header pass decodes each epoch once; the data pass breaks at its second.
    params.program = std::make_shared<FaultyMeasurementsProgram>(decodes, kEpochs + 2);
    {
        CRinexThread thread(router_, reporter_);
        thread.SetParams(&params);
        ASSERT_TRUE(thread.CreateThread());
        thread.Join();
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_EQ(thread.ExitCode(), RINEX_RESULT_FAILED);
    }
    ExpectLastReportIsResult(RINEX_RESULT_FAILED);
    EXPECT_EQ(reporter_.Texts(RinexReport::kNotice),
              std::vector<std::string>{"The conversion failed: decoder broke"});
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);  // the log and the observation file
    const std::vector<std::string> written = SplitCrLf(Obs());
    EXPECT_FALSE(HeaderLine(written, "END OF HEADER").empty());
    EXPECT_EQ(EpochTimes(written).size(), 1u);

    // The next job runs as if nothing had happened.
    RecordingRinexReporter nextReporter;
    RinexJobParams next = LongJob();
    CRinexThread thread(router_, nextReporter);
    thread.SetParams(&next);
    ASSERT_TRUE(thread.CreateThread());
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), RINEX_RESULT_COMPLETED);
    EXPECT_EQ(EpochTimes(SplitCrLf(Obs())).size(), 400u);
}

}  // namespace
