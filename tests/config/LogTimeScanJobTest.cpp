/*
 * Runs LogTimeScanJob on a worker and checks what the UI thread receives, in arrival order. The
 * worker's reports and the job's search and result callbacks all append to one list. The loop that
 * drains the router therefore shows whether the result arrives before the final report. Table rows
 * cover scans and jumps for a present and an absent message. They also check where in the
 * generated log a jump places the playback.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "playback/LogTimeScanJob.h"
#include "platform/QueueMessageRouter.h"
#include "tests/support/GeneratedLog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

// The UI side: reports and the applied result, in the order they arrive.
struct UiSide : WorkerReporter {
    void OnProgress(int percent) override { seen.push_back("progress " + std::to_string(percent)); }
    void OnStatus(const std::string& text) override { seen.push_back("status " + text); }
    // Setting finished is what ends the drain loop in RunToEnd.
    void OnFinished(bool ok, const std::string& text) override {
        seen.push_back(std::string(ok ? "done " : "failed ") + text);
        finished = true;
    }
    std::vector<std::string> seen;
    std::optional<LogScanResult> result;
    bool finished = false;
};

// The reports of a scan, a jump, and a scan or jump of a message the log lacks.
const std::vector<std::string> kScanned = {"status Scanning [PVT1B] ", "status Scan Done", "result",
                                           "done Scan Done"};
// A jump adds a Jumping status and a search line between Scan Done and the result.
const std::vector<std::string> kJumped = {"status Scanning [PVT1B] ", "status Scan Done",
                                          "status Jumping [PVT1B]", "search Looking for start location ",
                                          "result", "done Scan Done"};
// The absent-message list is also what a requested jump produces, because no jump is made when the
// message is missing.
const std::vector<std::string> kAbsent = {"status Scanning [MEAS2B] ", "status Scan Done", "result",
                                          "done Scan Done"};

class LogTimeScanJobTest : public ::testing::Test {
  protected:
    // The loop drains queued messages until OnFinished runs. If no message comes within
    // kHangGuardMs, WaitForMessages returns false and the loop stops, so a stalled job fails the
    // test instead of blocking it.
    void RunToEnd(LogScanRequest request) {
        OwnedWorker worker(router, ui);
        ASSERT_TRUE(worker.Start(
            LogTimeScanJob::Make(
                std::move(request), worker.Handoff(),
                [this](const std::string& text) { ui.seen.push_back("search " + text); },
                [this](const LogScanResult& r) {
                    ui.seen.push_back("result");
                    ui.result = r;
                })));
        while (!ui.finished && router.WaitForMessages(kHangGuardMs)) router.Drain();
    }

    QueueMessageRouter router;
    UiSide ui;
    // Holds the log files written for each test.
    TempDirectory temp;
};

TEST_F(LogTimeScanJobTest, ScanAndJumpReachTheUiThreadBeforeTheLastReport) {
    // This is week 2400, starting at 300'000'000 ms, with 200 epochs 1000 ms apart, so the last
    // epoch is at 300'000'000 + 199 * 1000 = 300'199'000. The jump second 300'050 is epoch 50, and
    // the playback starts at that frame's end.
    const GeneratedLog log = GeneratedLog::Pvt(2400, 300'000'000, 200, 1000, 300);
    const std::string path = temp.Write("LOG.DAT", log.bytes);
    RunToEnd({path, "[PVT1B]", 300'000 + 50});
    EXPECT_EQ(ui.seen, kJumped);
    ASSERT_TRUE(ui.result && ui.result->jump);
    EXPECT_TRUE(ui.result->read);
    EXPECT_EQ(ui.result->span.endMs, 300'199'000u);
    EXPECT_EQ(ui.result->jump->position, log.pvts[50].end);
    EXPECT_TRUE(ui.result->notices.empty());
    EXPECT_EQ(LogTimeScanJob::StartText(ui.result->span), "GPS Start Time = 2400 : 300000");
    EXPECT_EQ(LogTimeScanJob::EndText(ui.result->span), "GPS End Time = 2400 : 300199");
}

TEST_F(LogTimeScanJobTest, ScanAloneBringsNoJump) {
    // This log runs from second 7 to second 26. The end text shows 26 as 000026, while the start
    // text shows 7 as it is.
    const std::string path = temp.Write("LOG.DAT", GeneratedLog::Pvt(2400, 7'000, 20, 1000, 300).bytes);
    RunToEnd({path, "[PVT1B]", std::nullopt});
    ASSERT_TRUE(ui.result);
    EXPECT_FALSE(ui.result->jump);
    EXPECT_EQ(LogTimeScanJob::StartText(ui.result->span), "GPS Start Time = 2400 : 7");
    EXPECT_EQ(LogTimeScanJob::EndText(ui.result->span), "GPS End Time = 2400 : 000026");
}

// A log that cannot be opened gets no Scanning status; the result arrives with opened false, and
// the failure text names the path.
TEST_F(LogTimeScanJobTest, MissingLogIsReportedWithItsName) {
    const std::string path = temp.PathOf("MISSING.DAT");
    RunToEnd({path, "[PVT1B]", 60});
    ASSERT_TRUE(ui.result);
    EXPECT_FALSE(ui.result->opened);
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"status Scan Done", "result",
                                                 "failed Unable to Open input file " + path +
                                                     "\r\nIs another program using it?"}));
}

// A scan or jump of each kind: the reports in order, the boxes to show, and where and at which
// time of the message a jump starts the playback.
struct JobCase {
    const char* what;
    const char* name;
    std::optional<uint32_t> jumpSecond;
    std::vector<std::string> seen;
    std::vector<std::string> notices;
    int reachedEpoch;  // the frame the jump starts behind; -1: the start of the log; -2: no jump
};

const std::string kNoMeas2b = "No [MEAS2B] message was found in the log.";

// Combines the fixture's worker and router with a table row.
class LogTimeScanJobCases : public LogTimeScanJobTest, public ::testing::WithParamInterface<JobCase> {};

TEST_P(LogTimeScanJobCases, ReportAndFindWhereThePlaybackStarts) {
    const JobCase& c = GetParam();
    // 100 epochs, from second 1000 to 1099 of week 2400.
    const GeneratedLog log = GeneratedLog::Pvt(2400, 1'000'000, 100, 1000, 300);
    const std::string path = temp.Write("LOG.DAT", log.bytes);
    RunToEnd({path, c.name, c.jumpSecond});
    EXPECT_EQ(ui.seen, c.seen);
    ASSERT_TRUE(ui.result);
    EXPECT_TRUE(ui.result->read);
    EXPECT_EQ(ui.result->notices, c.notices);
    // Only [PVT1B], the message the generated log carries, is expected to be found.
    EXPECT_EQ(ui.result->span.found, std::string(c.name) == "[PVT1B]");
    if (c.reachedEpoch == -2) {
        EXPECT_FALSE(ui.result->jump);
        return;
    }
    ASSERT_TRUE(ui.result->jump);
    const LogTimeScan::Jump& jump = *ui.result->jump;
    // A jump to the start of the log sits at position 0 and not behind a frame.
    if (c.reachedEpoch == -1) {
        EXPECT_EQ(jump.position, 0u);
        EXPECT_FALSE(jump.behindFrame);
        return;
    }
    const GeneratedLog::Mark& frame = log.pvts[size_t(c.reachedEpoch)];
    EXPECT_TRUE(jump.behindFrame);
    EXPECT_EQ(jump.towMs, frame.towMs);
    // The playback starts behind that frame and before the next one's end.
    EXPECT_GE(jump.position, frame.end);
    // The upper bound is checked only when a later frame exists.
    const size_t next = size_t(c.reachedEpoch) + 1;
    if (next < log.pvts.size()) {
        EXPECT_LT(jump.position, log.pvts[next].end);
    }
}

// With the first epoch at second 1000, jump 1050 reaches epoch 50. Jump 500 is before the start,
// so the playback begins at position 0. Jump 2000 is past 1099, so the existing comment's rule
// gives frame 98.
INSTANTIATE_TEST_SUITE_P(
    Table, LogTimeScanJobCases,
    ::testing::Values(
        JobCase{"scan, message present", "[PVT1B]", std::nullopt, kScanned, {}, -2},
        JobCase{"scan, message absent", "[MEAS2B]", std::nullopt, kAbsent, {kNoMeas2b}, -2},
        JobCase{"jump, message absent", "[MEAS2B]", 1050, kAbsent, {kNoMeas2b}, -2},
        JobCase{"jump inside", "[PVT1B]", 1050, kJumped, {}, 50},
        JobCase{"jump before the start", "[PVT1B]", 500, kJumped,
                {"Jump Time entered is before Start Time.  Start Time will be used."}, -1},
        // Far beyond the window: the search stops at the last frame, and the one before it was read.
        JobCase{"jump after the end", "[PVT1B]", 2000, kJumped,
                {"Jump Time entered is after End Time.  End Time will be used."}, 98}),
    [](const ::testing::TestParamInfo<JobCase>& info) {
        // Test names allow only letters and digits, so each other character becomes an underscore;
        // for example "scan, message present" becomes "scan__message_present".
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
