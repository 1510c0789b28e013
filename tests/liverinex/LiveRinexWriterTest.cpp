// The live RINEX's following of a logging run: which log files it converts, with which choices,
// when, and in which order, on real fixture logs; what it writes is the engine's own (the service's
// replay test compares it with obsforge's).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "liverinex/LiveRinexWriter.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

// The fixture's hour, and its first ten minutes: their observation files' names tell them apart.
constexpr char kHourObs[] = "LOG_00XXX_R_20050920000_01H_30S_MO.rnx";
constexpr char kTenMinutesObs[] = "TEN_00XXX_R_20050920000_10M_30S_MO.crx";

struct Results final : LiveRinexObserver {
    std::vector<std::pair<std::string, bool>> lines;
    int idle = 0;
    void ShowRinexResult(const std::string& line, bool failed) override { lines.emplace_back(line, failed); }
    void RinexIdle() override { ++idle; }
};

class LiveRinexWriterTest : public ::testing::Test {
  protected:
    LiveRinexWriterTest() { writer.AddObserver(&results); }
    ~LiveRinexWriterTest() override { writer.RemoveObserver(&results); }

    std::filesystem::path Log(const std::string& name, int seconds) {
        const std::filesystem::path path = scratch.Path() / "log" / name;
        std::filesystem::create_directories(path.parent_path());
        FixtureLogOptions options;
        options.repeatToSeconds = seconds;
        std::string error;
        EXPECT_TRUE(WriteFixtureLogFile(path.string(), options, &error)) << error;
        return path;
    }
    bool Exists(const std::filesystem::path& folder, const std::string& name) const {
        return std::filesystem::exists(folder / name);
    }
    bool WaitIdle(int conversions) {
        return router.DrainUntil([&] { return int(results.lines.size()) >= conversions && writer.Idle(); });
    }

    TempDirectory scratch;
    ScopedQueueRouter router;
    Results results;
    LiveRinexWriter writer{router};
};

TEST_F(LiveRinexWriterTest, EachFileTheRunLeavesIsConvertedWithTheChoiceItWasOpenedWith) {
    const std::filesystem::path rinex = scratch.Path() / "rinex";
    const std::filesystem::path hour = Log("LOG.DAT", 0);
    const std::filesystem::path tenMinutes = Log("TEN.DAT", 600);
    const std::filesystem::path unasked = Log("NONE.DAT", 0);

    writer.SetOptions(LiveRinexOptions{rinex, false, false});
    writer.ShowLogFile(hour);
    writer.SetOptions(LiveRinexOptions{rinex, true, false});
    writer.ShowLogFile(tenMinutes);  // the hour's file is left: converted, plain
    writer.SetOptions(std::nullopt);
    writer.ShowLogFile(unasked);  // ten minutes, Compact, as chosen when it opened
    writer.ShowLogFile({});       // the run ends: nothing asked for the last one
    ASSERT_TRUE(WaitIdle(2));

    ASSERT_EQ(results.lines.size(), 2u);
    EXPECT_EQ(results.lines[0],
              std::make_pair("RINEX 3.05 of " + hour.string() + " written into " + rinex.string(), false));
    EXPECT_EQ(
        results.lines[1],
        std::make_pair("RINEX 3.05 of " + tenMinutes.string() + " written into " + rinex.string(), false));
    EXPECT_TRUE(Exists(rinex, kHourObs));
    EXPECT_TRUE(Exists(rinex, kTenMinutesObs));
    EXPECT_FALSE(Exists(rinex, "NONE_00XXX_R_20050920000_01H_30S_MO.rnx"));
    EXPECT_EQ(results.idle, 1);
    // Written apart and moved in: nothing but the files is left in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(rinex))
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
}

TEST_F(LiveRinexWriterTest, WithoutAFolderTheRinexGoesBesideTheLog) {
    const std::filesystem::path hour = Log("LOG.DAT", 0);
    writer.SetOptions(LiveRinexOptions{});
    writer.ShowLogFile(hour);
    writer.ShowLogFile({});
    ASSERT_TRUE(WaitIdle(1));
    EXPECT_FALSE(results.lines[0].second) << results.lines[0].first;
    EXPECT_TRUE(Exists(hour.parent_path(), kHourObs));
}

// logrotate moves the file away and the service opens the path again (SIGHUP): what was written
// before is converted from the file moved, what comes after from the new file.
TEST_F(LiveRinexWriterTest, AFileMovedAwayBeforeTheReopenIsConvertedWhole) {
    const std::filesystem::path rinex = scratch.Path() / "rinex";
    const std::filesystem::path log = Log("LOG.DAT", 0);
    writer.SetOptions(LiveRinexOptions{rinex, false, false});
    writer.ShowLogFile(log);
    std::filesystem::rename(log, scratch.Path() / "log" / "LOG.DAT.1");
    std::filesystem::copy_file(Log("TEN.DAT", 600), log);
    writer.LogFileReopened();
    ASSERT_TRUE(WaitIdle(1));
    EXPECT_TRUE(Exists(rinex, kHourObs));

    writer.ShowLogFile({});
    ASSERT_TRUE(WaitIdle(2));
    EXPECT_FALSE(results.lines[1].second) << results.lines[1].first;
    EXPECT_TRUE(Exists(rinex, "LOG_00XXX_R_20050920000_10M_30S_MO.rnx"));
}

TEST_F(LiveRinexWriterTest, ALogWithoutObservationsIsToldAsNotWritten) {
    const std::filesystem::path rinex = scratch.Path() / "rinex";
    const std::filesystem::path empty = scratch.Path() / "EMPTY.DAT";
    { std::ofstream(empty) << "[VERSION]\r\n"; }
    writer.SetOptions(LiveRinexOptions{rinex, false, false});
    writer.ShowLogFile(empty);
    writer.ShowLogFile({});
    ASSERT_TRUE(WaitIdle(1));
    EXPECT_TRUE(results.lines[0].second);
    EXPECT_EQ(results.lines[0].first.rfind("RINEX 3.05 of " + empty.string() + " not written: ", 0), 0u)
        << results.lines[0].first;
}

}  // namespace
