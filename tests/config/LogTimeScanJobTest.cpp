#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/LogTimeScanJob.h"
#include "platform/QueueMessageRouter.h"
#include "tests/support/GeneratedLog.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr int kHangGuardMs = 10000;  // only bounds a hang

// The UI side: reports and the applied result, in the order they arrive.
struct UiSide : WorkerReporter {
    void OnProgress(int percent) override { seen.push_back("progress " + std::to_string(percent)); }
    void OnStatus(const std::string& text) override { seen.push_back("status " + text); }
    void OnFinished(bool ok, const std::string& text) override {
        seen.push_back(std::string(ok ? "done " : "failed ") + text);
        finished = true;
    }
    std::vector<std::string> seen;
    std::optional<LogScanResult> result;
    bool finished = false;
};

class LogTimeScanJobTest : public ::testing::Test {
  protected:
    LogTimeScanJobTest() { MessageRouter::SetInstance(&router); }
    ~LogTimeScanJobTest() override { MessageRouter::SetInstance(nullptr); }

    void RunToEnd(LogScanRequest request) {
        OwnedWorker worker(ui);
        ASSERT_TRUE(worker.Start(
            LogTimeScanJob::Make(std::move(request), worker.Handoff(), [this](const LogScanResult& r) {
                ui.seen.push_back("result");
                ui.result = r;
            })));
        while (!ui.finished && router.WaitForMessages(kHangGuardMs)) router.Drain();
    }

    QueueMessageRouter router;
    UiSide ui;
    TempDirectory temp;
};

TEST_F(LogTimeScanJobTest, ScanAndJumpReachTheUiThreadBeforeTheLastReport) {
    const GeneratedLog log = GeneratedLog::Pvt(2400, 300'000'000, 200, 1000, 300);
    const std::string path = temp.Write("LOG.DAT", log.bytes);
    RunToEnd({path, "[PVT1B]", 300'000 + 50});
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"status Scanning [PVT1B] ", "status Jumping [PVT1B]",
                                                 "result", "done Scan Done"}));
    ASSERT_TRUE(ui.result && ui.result->jump);
    EXPECT_TRUE(ui.result->read);
    EXPECT_EQ(ui.result->span.endMs, 300'199'000u);
    EXPECT_EQ(ui.result->jump->position, log.pvts[50].end);
    EXPECT_TRUE(ui.result->notices.empty());
    EXPECT_EQ(LogTimeScanJob::StartText(ui.result->span), "GPS Start Time = 2400 : 300000");
    EXPECT_EQ(LogTimeScanJob::EndText(ui.result->span), "GPS End Time = 2400 : 300199");
}

TEST_F(LogTimeScanJobTest, ScanAloneBringsNoJump) {
    const std::string path = temp.Write("LOG.DAT", GeneratedLog::Pvt(2400, 7'000, 20, 1000, 300).bytes);
    RunToEnd({path, "[PVT1B]", std::nullopt});
    ASSERT_TRUE(ui.result);
    EXPECT_FALSE(ui.result->jump);
    EXPECT_EQ(LogTimeScanJob::StartText(ui.result->span), "GPS Start Time = 2400 : 7");
    EXPECT_EQ(LogTimeScanJob::EndText(ui.result->span), "GPS End Time = 2400 : 000026");
}

TEST_F(LogTimeScanJobTest, MissingLogIsReportedWithItsName) {
    const std::string path = temp.PathOf("MISSING.DAT");
    RunToEnd({path, "[PVT1B]", 60});
    ASSERT_TRUE(ui.result);
    EXPECT_FALSE(ui.result->opened);
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"result", "failed Unable to Open input file " + path +
                                                               "\r\nIs another program using it?"}));
}

}  // namespace
