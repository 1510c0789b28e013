#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "logtools/dump/DumpHandlerRun.h"
#include "logtools/dump/DumpTexts.h"
#include "message/TextHelpers.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"

namespace {

constexpr char kHeader[] = "%records\n";

// Copies one line of the log per call, one data line each.
class LineCopyHandler : public DumpMessageHandler {
  public:
    void WriteHeader(FILE* out) override { WriteTextMode(out, kHeader); }
    bool DumpNext(FILE* log, FILE* out) override {
        std::string line;
        int c;
        while ((c = std::getc(log)) != EOF) {
            line += char(c);
            if (c == '\n') break;
        }
        if (line.empty()) return true;
        WriteTextMode(out, line);
        AddLines(1);
        return true;
    }
};

std::string Records(int count) {
    std::string log;
    for (int i = 1; i <= count; ++i) log += FormatString("record %d\n", i);
    return log;
}

// The data lines of a written file, after checking that it starts with the header.
std::vector<std::string> DataLines(const std::string& file) {
    const std::string header = "%records\r\n";
    EXPECT_EQ(file.compare(0, header.size(), header), 0) << "file does not start with the header";
    std::vector<std::string> lines;
    size_t start = header.size();
    while (start < file.size()) {
        const size_t end = file.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated line";
            break;
        }
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class DumpHandlerRunTest : public ::testing::Test {
  protected:
    std::filesystem::path PartName(int fileNumber) const {
        return folder_.Path() / FormatString("part(%d).txt", fileNumber);
    }

    // Runs the handler over the log; returns how the run ended and keeps the files' data lines.
    DumpRunEnd Run(const std::string& log, DumpRunOptions options) {
        TempFile logFile(log);
        DumpOutputFiles outputs([this](int n) { return PartName(n); });
        EXPECT_TRUE(outputs.OpenNext());
        const DumpRunEnd end = RunDumpHandler(handler_, logFile.OpenForReading(), outputs, options);
        EXPECT_TRUE(outputs.Close());
        for (int n = 0; std::filesystem::exists(PartName(n)); ++n)
            files_.push_back(DataLines(ReadFileBytes(PartName(n))));
        return end;
    }

    TempDirectory folder_;
    LineCopyHandler handler_;
    std::vector<std::vector<std::string>> files_;
};

TEST_F(DumpHandlerRunTest, SplitStartsANewFileAfterMoreThan64000Lines) {
    const struct {
        int records;
        std::vector<size_t> fileLines;
    } cases[] = {
        {150000, {64001, 64001, 21998}},
        {64000, {64000}},
        {64001, {64001, 0}},
        {64002, {64001, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        files_.clear();
        for (int n = 0; n < 4; ++n) std::filesystem::remove(PartName(n));
        handler_.Reset();
        DumpRunOptions options;
        options.split = true;
        ASSERT_EQ(Run(Records(c.records), options), DumpRunEnd::kEndOfLog);
        ASSERT_EQ(files_.size(), c.fileLines.size());
        int next = 1;  // every record once, in order, across the files
        for (size_t f = 0; f < files_.size(); ++f) {
            ASSERT_EQ(files_[f].size(), c.fileLines[f]) << "file " << f;
            for (const std::string& line : files_[f]) ASSERT_EQ(line, FormatString("record %d", next++));
        }
    }
}

TEST_F(DumpHandlerRunTest, WithoutSplitEverythingGoesToOneFile) {
    ASSERT_EQ(Run(Records(70000), {}), DumpRunEnd::kEndOfLog);
    ASSERT_EQ(files_.size(), 1u);
    EXPECT_EQ(files_[0].size(), 70000u);
}

TEST_F(DumpHandlerRunTest, ReportsEachNewPercentageRead) {
    std::vector<int> shown;
    DumpRunOptions options;
    options.progress = [&](int percent) { shown.push_back(percent); };
    ASSERT_EQ(Run(Records(1000), options), DumpRunEnd::kEndOfLog);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    EXPECT_GE(shown.back(), 99);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
}

TEST_F(DumpHandlerRunTest, EmptyLogGivesTheHeaderOnlyAndCountsAsAllRead) {
    std::vector<int> shown;
    DumpRunOptions options;
    options.progress = [&](int percent) { shown.push_back(percent); };
    ASSERT_EQ(Run("", options), DumpRunEnd::kEndOfLog);
    ASSERT_EQ(files_.size(), 1u);
    EXPECT_TRUE(files_[0].empty());
    EXPECT_EQ(shown, std::vector<int>{100});
}

TEST_F(DumpHandlerRunTest, CancelEndsTheRunAfterTheCurrentCall) {
    std::atomic<bool> cancel{false};
    DumpRunOptions options;
    options.cancel = &cancel;
    options.progress = [&](int) { cancel = true; };
    ASSERT_EQ(Run(Records(100), options), DumpRunEnd::kCancelled);
    ASSERT_EQ(files_.size(), 1u);
    EXPECT_EQ(files_[0], std::vector<std::string>{"record 1"});
}

TEST(DumpHandlerRun, AFullDiskEndsTheRunAsAFailure) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempFile log(Records(20000));
    DumpOutputFiles outputs([](int) { return std::filesystem::path("/dev/full"); });
    ASSERT_TRUE(outputs.OpenNext());
    LineCopyHandler handler;
    FILE* in = log.OpenForReading();
    EXPECT_EQ(RunDumpHandler(handler, in, outputs, {}), DumpRunEnd::kOutputFailed);
    EXPECT_EQ(outputs.LastFailure(), DumpOutputFiles::Failure::kWrite);
    EXPECT_EQ(outputs.CurrentPath(), "/dev/full");
    EXPECT_FALSE(std::feof(in)) << "the run should stop at the first failed write";
}

TEST(DumpHandlerRun, AShortDumpToAFullDiskFailsWhenClosed) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempFile log(Records(3));
    DumpOutputFiles outputs([](int) { return std::filesystem::path("/dev/full"); });
    ASSERT_TRUE(outputs.OpenNext());
    LineCopyHandler handler;
    EXPECT_EQ(RunDumpHandler(handler, log.OpenForReading(), outputs, {}), DumpRunEnd::kEndOfLog);
    EXPECT_FALSE(outputs.Close());
    EXPECT_EQ(outputs.LastFailure(), DumpOutputFiles::Failure::kWrite);
}

TEST(DumpHandlerRun, ASplitFileThatDoesNotOpenEndsTheRun) {
    TempDirectory folder;
    const std::filesystem::path missing = folder.Path() / "missing" / "part(1).txt";
    TempFile log(Records(64005));
    DumpOutputFiles outputs([&](int n) { return n == 0 ? folder.Path() / "part.txt" : missing; });
    ASSERT_TRUE(outputs.OpenNext());
    LineCopyHandler handler;
    DumpRunOptions options;
    options.split = true;
    EXPECT_EQ(RunDumpHandler(handler, log.OpenForReading(), outputs, options), DumpRunEnd::kOutputFailed);
    EXPECT_EQ(outputs.LastFailure(), DumpOutputFiles::Failure::kOpen);
    EXPECT_EQ(outputs.CurrentPath(), missing);
    EXPECT_EQ(outputs.Current(), nullptr);
    EXPECT_EQ(DataLines(ReadFileBytes(folder.Path() / "part.txt")).size(), 64001u);
}

}  // namespace
