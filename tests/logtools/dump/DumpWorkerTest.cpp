#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "logtools/dump/DumpTexts.h"
#include "logtools/dump/DumpWorker.h"
#include "message/TextHelpers.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/HeldWorkerThreads.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempDirectory.h"

namespace {

// Keeps every report in order; can hold the worker in its first status report and cancel the
// run from a progress report.
class RecordingReporter : public DumpReporter {
  public:
    void Progress(int) override {
        if (cancelOnProgress_) cancelOnProgress_->Cancel();
        if (!faultOnProgress_.empty()) {
            const std::string fault = std::exchange(faultOnProgress_, std::string());
            throw std::runtime_error(fault);
        }
    }
    void Status(const std::string& text) override {
        std::unique_lock lock(mutex_);
        reports_.push_back("status: " + text);
        held_.wait(lock, [this] { return !holding_; });
    }
    void Notice(const std::string& text) override { Add("notice: " + text); }
    void ScanSpan(int row, const DumpTimeSpan& span) override {
        Add(FormatString("span %d: ", row) + span.StartText() + " | " + span.EndText() + " | " +
            span.EpochsText());
    }
    void Finished() override {
        Add(watched_ != nullptr && watched_->IsRunning() ? "finished while running" : "finished");
    }

    std::vector<std::string> Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // The last span reported for a row.
    std::string LastSpan(int row) {
        const std::string prefix = FormatString("span %d: ", row);
        std::string last;
        for (const std::string& report : Reports()) {
            if (report.rfind(prefix, 0) == 0) last = report.substr(prefix.size());
        }
        return last;
    }

    void HoldInStatus() { holding_ = true; }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        held_.notify_all();
    }
    void CancelOnProgress(DumpWorker* worker) { cancelOnProgress_ = worker; }
    // Finished tells whether the worker still ran when it came.
    void Watch(const DumpWorker* worker) { watched_ = worker; }
    // The next progress report throws, once: a fault in the middle of a row.
    void FaultOnProgress(const std::string& text) { faultOnProgress_ = text; }

  private:
    void Add(const std::string& report) {
        std::lock_guard lock(mutex_);
        reports_.push_back(report);
    }

    std::mutex mutex_;
    std::condition_variable held_;
    bool holding_ = false;
    DumpWorker* cancelOnProgress_ = nullptr;
    const DumpWorker* watched_ = nullptr;
    std::string faultOnProgress_;
    std::vector<std::string> reports_;
};

// Five positions a second apart from t = 100 s, with version replies among them.
std::string DayLog() {
    std::string log = "[VERSION]ZX-1,2.04\r\n";
    for (uint32_t t = 100; t < 105; ++t) log += ZeroPvtFrame(t * 1000);
    log += "[VERSION]ZX-1,2.05\r\n";
    return log;
}

// The data lines (not the header lines) of a dump file.
std::vector<std::string> DataLines(const std::filesystem::path& path) {
    const std::string text = ReadFileBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        if (line.rfind('%', 0) != 0) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

// The second cell of a line: the time of week of the binary dumps.
std::string SecondCell(const std::string& line) {
    const size_t first = line.find('\t');
    return line.substr(first + 1, line.find('\t', first + 1) - first - 1);
}

// n "Done" reports in a row.
std::vector<std::string> Dones(int n) { return std::vector<std::string>(size_t(n), "status: Done"); }

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class DumpWorkerTest : public ::testing::Test {
  protected:
    DumpJob Job(std::vector<int> rows) const {
        DumpJob job;
        job.logPath = log_;
        job.rows = std::move(rows);
        return job;
    }
    std::vector<std::string> RunDump(DumpJob job) {
        EXPECT_EQ(worker_.StartDump(std::move(job)), DumpStartResult::kStarted);
        worker_.Wait();
        return reporter_.Reports();
    }

    TempDirectory folder_;
    std::filesystem::path log_ = folder_.Write("day1.log", DayLog());
    RecordingReporter reporter_;
    ScopedQueueRouter router_;
    DumpWorker worker_{router_, reporter_};
};

TEST_F(DumpWorkerTest, WritesOneFilePerTickedRow) {
    DumpJob job = Job({16, 0});
    job.asciiMnemonic = "VERSION";
    // "Done" follows every row index, ticked or not.
    const std::vector<std::string> expected = Joined(
        {{"status: Dumping [PVT1B] "}, Dones(16), {"status: Dumping [VERSION] "}, Dones(1), {"finished"}});
    EXPECT_EQ(RunDump(job), expected);
    EXPECT_EQ(folder_.FileNames(),
              (std::set<std::string>{"day1.log", "day1_PVT1B_.txt", "day1_VERSION_.txt"}));
    EXPECT_EQ(DataLines(folder_.Path() / "day1_PVT1B_.txt").size(), 5u);
    EXPECT_EQ(ReadFileBytes(folder_.Path() / "day1_VERSION_.txt"),
              "[VERSION]ZX-1,2.04\r\r\n[VERSION]ZX-1,2.05\r\r\n");
}

TEST_F(DumpWorkerTest, AppliesTheWindowAndNamesTheFileAfterIt) {
    DumpJob job = Job({0});
    job.timeStart = 101;
    job.timeEnd = 103;
    RunDump(job);
    std::vector<std::string> times;
    for (const std::string& line : DataLines(folder_.Path() / "day1_PVT1B__TS101.0000_TE103.0000.txt")) {
        times.push_back(SecondCell(line));
    }
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(StringToDouble(times.front()), 101);
    EXPECT_EQ(StringToDouble(times.back()), 103);
}

TEST_F(DumpWorkerTest, LogThatDoesNotOpenEndsTheRunWithoutCreatingAFile) {
    DumpJob job = Job({0, 5});
    job.logPath = folder_.Path() / "missing.log";
    const std::vector<std::string> expected = {
        "notice: Unable to Open input file " + job.logPath.string() + "\r\nIs another program using it?",
        "finished"};
    EXPECT_EQ(RunDump(job), expected);
    EXPECT_EQ(folder_.FileNames(), std::set<std::string>{"day1.log"});
}

TEST_F(DumpWorkerTest, OutputThatDoesNotOpenEndsTheRun) {
    DumpJob job = Job({0, 5});
    std::filesystem::create_directory(folder_.Path() / "day1_PVT1B_.txt");  // a folder in the file's place
    const std::vector<std::string> expected = {"notice: Unable to Open output file " +
                                                   (folder_.Path() / "day1_PVT1B_.txt").string() +
                                                   "\r\nIs another program using it (Excel, for example)?",
                                               "finished"};
    EXPECT_EQ(RunDump(job), expected);
    EXPECT_EQ(folder_.FileNames(), (std::set<std::string>{"day1.log", "day1_PVT1B_.txt"}));
}

TEST_F(DumpWorkerTest, CancelEndsTheRunAfterTheCurrentCall) {
    reporter_.CancelOnProgress(&worker_);
    DumpJob job = Job({0, 16});
    job.asciiMnemonic = "VERSION";
    const std::vector<std::string> expected = {"status: Dumping [PVT1B] ", "status: Done", "finished"};
    EXPECT_EQ(RunDump(job), expected);
    EXPECT_EQ(folder_.FileNames(), (std::set<std::string>{"day1.log", "day1_PVT1B_.txt"}));
    EXPECT_EQ(DataLines(folder_.Path() / "day1_PVT1B_.txt").size(), 1u);
}

TEST_F(DumpWorkerTest, ASecondStartWhileARunGoesOnIsRefused) {
    reporter_.HoldInStatus();
    ASSERT_EQ(worker_.StartDump(Job({0})), DumpStartResult::kStarted);
    EXPECT_TRUE(worker_.IsRunning());
    EXPECT_EQ(worker_.StartDump(Job({5})), DumpStartResult::kBusy);
    EXPECT_EQ(worker_.StartScan(log_, {0}), DumpStartResult::kBusy);
    reporter_.Release();
    worker_.Wait();
    EXPECT_FALSE(worker_.IsRunning());
    EXPECT_EQ(folder_.FileNames(), (std::set<std::string>{"day1.log", "day1_PVT1B_.txt"}));
    // Once the run has ended the worker starts again.
    EXPECT_EQ(worker_.StartDump(Job({5})), DumpStartResult::kStarted);
    worker_.Wait();
    EXPECT_EQ(folder_.FileNames(),
              (std::set<std::string>{"day1.log", "day1_PVT1B_.txt", "day1_MEAS1B_.txt"}));
}

TEST_F(DumpWorkerTest, TheRunIsOverAtItsLastReportWhileItsThreadStillWindsDown) {
    HeldWorkerThreads held;  // released before the fixture's worker joins
    worker_.SetWindDownObserver(held.Observer());
    reporter_.Watch(&worker_);
    ASSERT_EQ(worker_.StartDump(Job({0})), DumpStartResult::kStarted);
    ASSERT_TRUE(held.WaitHeld(1));
    EXPECT_EQ(reporter_.Reports().back(), "finished");
    EXPECT_FALSE(worker_.IsRunning());
    // The next run starts without waiting for the thread; it begins once that thread has ended.
    ASSERT_EQ(worker_.StartScan(log_, {0}), DumpStartResult::kStarted);
    held.Release(2);
    worker_.Wait();
    EXPECT_EQ(reporter_.Reports().back(), "finished");
    EXPECT_EQ(reporter_.LastSpan(0), "2200 : 00100000 | 2200 : 00104000 | 5");
}

TEST_F(DumpWorkerTest, RefusesToStartWithoutALog) {
    EXPECT_EQ(worker_.StartDump(DumpJob{}), DumpStartResult::kNoInputFile);
    EXPECT_EQ(worker_.StartScan("", {0}), DumpStartResult::kNoInputFile);
    EXPECT_FALSE(worker_.IsRunning());
}

TEST_F(DumpWorkerTest, TellsWhatWasNotDumped) {
    const struct {
        std::vector<int> rows;
        std::string mnemonic;
        std::vector<std::string> reports;
        std::set<std::string> files;
    } cases[] = {
        {{},
         "",
         Joined({Dones(17), {"notice: Please select one or more dump items from the list.", "finished"}}),
         {"day1.log"}},
        // The ASCII row ends the run at once: no "Done" after it.
        {{16},
         "",
         Joined({Dones(16), {"notice: Please enter an ASCII mnemonic.", "finished"}}),
         {"day1.log"}},
        {{16},
         "MEAS2B",
         Joined({Dones(16),
                 {"status: Dumping [MEAS2B] ",
                  "notice: No Dumper for this message type has yet been implemented.", "status: Done",
                  "finished"}}),
         {"day1.log", "day1_MEAS2B_.txt"}},
    };
    for (const auto& c : cases) {
        TempDirectory folder;
        RecordingReporter reporter;
        DumpWorker worker(router_, reporter);
        DumpJob job;
        job.logPath = folder.Write("day1.log", DayLog());
        job.rows = c.rows;
        job.asciiMnemonic = c.mnemonic;
        ASSERT_EQ(worker.StartDump(job), DumpStartResult::kStarted);
        worker.Wait();
        EXPECT_EQ(reporter.Reports(), c.reports);
        EXPECT_EQ(folder.FileNames(), c.files);
    }
}

TEST_F(DumpWorkerTest, DoneFollowsEveryRowIndexTickedOrNot) {
    const struct {
        std::vector<int> rows;
        std::vector<std::string> reports;
    } cases[] = {
        {{5}, Joined({Dones(5), {"status: Dumping [MEAS1B] "}, Dones(12), {"finished"}})},
        {{15, 0},
         Joined({{"status: Dumping [PVT1B] "},
                 Dones(15),
                 {"status: Dumping [NAVCONFIG1B] "},
                 Dones(2),
                 {"finished"}})},
    };
    for (const auto& c : cases) {
        RecordingReporter reporter;
        DumpWorker worker(router_, reporter);
        ASSERT_EQ(worker.StartDump(Job(c.rows)), DumpStartResult::kStarted);
        worker.Wait();
        EXPECT_EQ(reporter.Reports(), c.reports);
    }
}

TEST_F(DumpWorkerTest, AFaultEndsTheRunOnlyAndTheNextRunGoesOn) {
    const size_t descriptorsBefore = OpenDescriptorCount();
    reporter_.FaultOnProgress("decoder broke");
    const std::vector<std::string> expected = {"status: Dumping [PVT1B] ",
                                               "notice: The run failed: decoder broke", "finished"};
    EXPECT_EQ(RunDump(Job({0, 5})), expected);
    EXPECT_FALSE(worker_.IsRunning());
    // The log and the dump are closed: the header written before the fault is on disk.
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
    EXPECT_EQ(folder_.FileNames(), (std::set<std::string>{"day1.log", "day1_PVT1B_.txt"}));
    EXPECT_EQ(ReadFileBytes(folder_.Path() / "day1_PVT1B_.txt").rfind("%PVT1B", 0), 0u);

    ASSERT_EQ(worker_.StartDump(Job({0, 5})), DumpStartResult::kStarted);
    worker_.Wait();
    EXPECT_EQ(DataLines(folder_.Path() / "day1_PVT1B_.txt").size(), 5u);
    EXPECT_EQ(folder_.FileNames(),
              (std::set<std::string>{"day1.log", "day1_PVT1B_.txt", "day1_MEAS1B_.txt"}));
}

TEST_F(DumpWorkerTest, ScanFillsTheSpanOfEachTickedRow) {
    ASSERT_EQ(worker_.StartScan(log_, {16, 0, 5}), DumpStartResult::kStarted);
    worker_.Wait();
    const std::vector<std::string> reports = reporter_.Reports();
    ASSERT_GE(reports.size(), 5u);
    EXPECT_EQ(reports.front(), "status: Scanning [PVT1B] ");
    EXPECT_EQ(reporter_.LastSpan(0), "2200 : 00100000 | 2200 : 00104000 | 5");
    EXPECT_EQ(reporter_.LastSpan(5), "0000 : 00000000 | 0000 : 00000000 | 0");
    EXPECT_EQ(reporter_.LastSpan(16), "");
    EXPECT_EQ(reports[reports.size() - 2], "status: Done");
    EXPECT_EQ(reports.back(), "finished");
    EXPECT_EQ(folder_.FileNames(), std::set<std::string>{"day1.log"});
}

TEST_F(DumpWorkerTest, ScanWithoutBinaryRowsTellsTheUser) {
    ASSERT_EQ(worker_.StartScan(log_, {16}), DumpStartResult::kStarted);
    worker_.Wait();
    EXPECT_EQ(reporter_.Reports(),
              (std::vector<std::string>{"notice: Please select dump items from the list.", "finished"}));
}

}  // namespace
