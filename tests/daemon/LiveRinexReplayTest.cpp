// tessaviewd writes RINEX 3.05 beside its log while the simulated receiver replays a real station
// through an hour's end: each hourly log file, once closed, becomes the same files, byte for byte,
// that obsforge makes of that log afterwards (but for the line naming the program and the time the
// file was made), plain, Compact and gzipped; real readers (rtklib's rnx2rtkp, RNXCMP's crx2rnx)
// read them. A folder RINEX cannot be written into is told and leaves the log whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/daemon/LiveRinexReplay.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RnxcmpTools.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

// The file's hour and a quarter more: the run crosses 01:00 GPS and stops inside the next hour.
constexpr int kRepeatSeconds = 4500;
constexpr size_t kReplayedEpochs = kRepeatSeconds / 30;
constexpr size_t kEpochsOfFirstHour = 120;
constexpr char kFirstHourObs[] = "LOG_00XXX_R_20050920000_01H_30S_MO";
constexpr char kFirstHourNav[] = "LOG_00XXX_R_20050920000_01H_MN.rnx";
constexpr char kSecondHourObs[] = "LOG_00XXX_R_20050920100_15M_30S_MO";
constexpr char kRnx2rtkpPath[] = "/usr/bin/rnx2rtkp";

struct Style {
    const char* name;
    std::vector<std::string> serviceSwitches;
    std::vector<std::string> obsforgeSwitches;
    const char* obsExtension;
    bool gzip;
};

class LiveRinexStyleTest : public ::testing::TestWithParam<Style> {};

size_t EpochLines(const std::string& rinex) {
    size_t epochs = 0;
    for (size_t at = 0; (at = rinex.find("\n> ", at)) != std::string::npos; ++at) ++epochs;
    return epochs;
}

TEST_P(LiveRinexStyleTest, EachHourlyLogBecomesTheFilesObsforgeMakesOfIt) {
    const Style& style = GetParam();
    TempDirectory scratch;
    const std::filesystem::path rinex = scratch.Path() / "rinex";
    LiveRinexReplay replay(scratch, kRepeatSeconds);
    std::vector<std::string> switches{"--rinex", rinex.string()};
    switches.insert(switches.end(), style.serviceSwitches.begin(), style.serviceSwitches.end());
    ASSERT_TRUE(replay.Start(switches));
    ASSERT_TRUE(replay.FinishAndStop(kReplayedEpochs));

    // Two hourly logs: the first closed at the hour's end, the second at the stop.
    const std::vector<std::filesystem::path> logs = replay.LogFiles();
    ASSERT_EQ(logs.size(), 2u) << replay.Printed();
    for (const std::filesystem::path& log : logs)
        EXPECT_NE(replay.Printed().find("RINEX 3.05 of " + log.string() + " written into " + rinex.string()),
                  std::string::npos)
            << replay.Printed();

    const std::filesystem::path obsforge = scratch.Path() / "obsforge";
    std::vector<std::string> obsforgeSwitches{"--rinex", "3.05"};
    obsforgeSwitches.insert(obsforgeSwitches.end(), style.obsforgeSwitches.begin(),
                            style.obsforgeSwitches.end());
    ASSERT_TRUE(ObsforgeConverts(logs, obsforgeSwitches, obsforge));
    const auto ours = FilesByName(rinex);
    const auto theirs = FilesByName(obsforge);
    std::vector<std::string> ourNames, theirNames;
    for (const auto& [name, bytes] : ours) ourNames.push_back(name);
    for (const auto& [name, bytes] : theirs) theirNames.push_back(name);
    ASSERT_EQ(ourNames, theirNames);
    const std::string gz = style.gzip ? ".gz" : "";
    for (const std::string& name :
         {std::string(kFirstHourObs) + style.obsExtension + gz, std::string(kFirstHourNav) + gz,
          std::string(kSecondHourObs) + style.obsExtension + gz})
        EXPECT_TRUE(ours.contains(name)) << name << " missing";

    for (const auto& [name, bytes] : theirs) {
        const std::string ourText = style.gzip ? Gunzipped(ours.at(name)) : ours.at(name);
        const std::string theirText = style.gzip ? Gunzipped(bytes) : bytes;
        ASSERT_FALSE(ourText.empty()) << name;
        EXPECT_EQ(WithoutRunDate(ourText), WithoutRunDate(theirText)) << name;
    }
}

// The plain files: every epoch replayed is in one hour's file, and rnx2rtkp solves the first hour
// from our observation and navigation files as from ours and the original navigation file.
TEST(LiveRinexReplayTest, PlainFilesHoldEveryEpochOnceAndRnx2rtkpSolvesThem) {
    if (access(kRnx2rtkpPath, X_OK) != 0)
        GTEST_SKIP() << "rnx2rtkp is not installed (apt-get install rtklib)";
    TempDirectory scratch;
    const std::filesystem::path rinex = scratch.Path() / "rinex";
    LiveRinexReplay replay(scratch, kRepeatSeconds);
    ASSERT_TRUE(replay.Start({"--rinex", rinex.string(), "--rinex-period", "hourly"}));
    ASSERT_TRUE(replay.FinishAndStop(kReplayedEpochs));

    const auto ours = FilesByName(rinex);
    const std::string first = std::string(kFirstHourObs) + ".rnx";
    const std::string second = std::string(kSecondHourObs) + ".rnx";
    ASSERT_TRUE(ours.contains(first) && ours.contains(second)) << replay.Printed();
    EXPECT_EQ(EpochLines(ours.at(first)), kEpochsOfFirstHour);
    EXPECT_EQ(EpochLines(ours.at(first)) + EpochLines(ours.at(second)), kReplayedEpochs);

    // The replay's times are the file's hour on an exact 30 s grid, so the reference is our own
    // observations solved with the original navigation file: ours must solve every epoch alike.
    std::string error;
    EXPECT_TRUE(SinglePointSolutionsEqual((rinex / first).string(), (rinex / kFirstHourNav).string(),
                                          (rinex / first).string(), FixtureNavigationPath(),
                                          scratch.Path().string(), 0.01, &error))
        << error;
}

// The Compact files: RNXCMP's crx2rnx restores each to the plain file obsforge makes of the log.
TEST(LiveRinexReplayTest, Crx2rnxRestoresTheCompactFilesToObsforgesPlainOnes) {
    SKIP_WITHOUT_RNXCMP();
    TempDirectory scratch;
    const std::filesystem::path rinex = scratch.Path() / "rinex";
    LiveRinexReplay replay(scratch, kRepeatSeconds);
    ASSERT_TRUE(replay.Start({"--rinex", rinex.string(), "--rinex-crx", "--rinex-gzip"}));
    ASSERT_TRUE(replay.FinishAndStop(kReplayedEpochs));

    const std::filesystem::path plain = scratch.Path() / "plain";
    ASSERT_TRUE(ObsforgeConverts(replay.LogFiles(), {"--rinex", "3.05"}, plain));
    const auto theirs = FilesByName(plain);
    const auto ours = FilesByName(rinex);
    for (const std::string obs : {kFirstHourObs, kSecondHourObs}) {
        ASSERT_TRUE(ours.contains(obs + ".crx.gz")) << obs;
        std::string restored, error;
        ASSERT_TRUE(RnxcmpTools::Get().Restore(Gunzipped(ours.at(obs + ".crx.gz")), restored, error))
            << error;
        EXPECT_EQ(WithoutRunDate(restored), WithoutRunDate(RnxcmpComparable(theirs.at(obs + ".rnx")))) << obs;
    }
}

// A RINEX folder that cannot be made is told at start and for the log file it was for; the log
// itself is written whole and converts.
TEST(LiveRinexReplayTest, UnwritableFolderIsToldAndTheLogStaysWhole) {
    TempDirectory scratch;
    const std::filesystem::path blocker = scratch.Path() / "blocker";
    std::ofstream(blocker) << "a file where a folder is wanted";
    LiveRinexReplay replay(scratch, 0);
    ASSERT_TRUE(replay.Start({"--rinex", blocker.string(), "--rinex-period", "daily"}));
    ASSERT_TRUE(replay.FinishAndStop(kEpochsOfFirstHour));

    EXPECT_NE(replay.Printed().find("cannot write RINEX into " + blocker.string()), std::string::npos)
        << replay.Printed();
    const std::vector<std::filesystem::path> logs = replay.LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(replay.Printed().find("RINEX 3.05 of " + logs[0].string() + " not written: "),
              std::string::npos)
        << replay.Printed();
    const std::filesystem::path converted = scratch.Path() / "converted";
    ASSERT_TRUE(ObsforgeConverts(logs, {"--rinex", "3.05"}, converted));
    const auto files = FilesByName(converted);
    ASSERT_TRUE(files.contains(std::string(kFirstHourObs) + ".rnx"));
    EXPECT_EQ(EpochLines(files.at(std::string(kFirstHourObs) + ".rnx")), kEpochsOfFirstHour);
}

// logrotate moves the log away and reloads the service (SIGHUP): the file moved is converted at
// once, whole, while the service goes on into a new file at the same path.
TEST(LiveRinexReplayTest, SighupAfterTheLogWasMovedConvertsTheFileMoved) {
    TempDirectory scratch;
    const std::filesystem::path rinex = scratch.Path() / "rinex";
    LiveRinexReplay replay(scratch, 0);
    ASSERT_TRUE(replay.Start({"--rinex", rinex.string(), "--rinex-period", "daily"}));
    ASSERT_TRUE(replay.WaitLogged(kEpochsOfFirstHour));
    const std::vector<std::filesystem::path> logs = replay.LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    const std::filesystem::path moved = logs[0].string() + ".1";
    std::filesystem::rename(logs[0], moved);
    ASSERT_TRUE(replay.SignalService(SIGHUP));
    const std::string written = "RINEX 3.05 of " + logs[0].string() + " written into " + rinex.string();
    ASSERT_TRUE(WaitUntil([&] { return replay.Printed().find(written) != std::string::npos; }))
        << replay.Printed();
    ASSERT_TRUE(std::filesystem::exists(logs[0])) << "no new log file";
    ASSERT_TRUE(replay.Stop());

    const std::filesystem::path converted = scratch.Path() / "converted";
    ASSERT_TRUE(ObsforgeConverts({moved}, {"--rinex", "3.05"}, converted));
    const auto ours = FilesByName(rinex);
    const std::string obs = std::string("LOG_00XXX_R_20050920000_01H_30S_MO.rnx");
    ASSERT_TRUE(ours.contains(obs)) << replay.Printed();
    // obsforge names the moved file's output after it too: the same site, the same bytes.
    EXPECT_EQ(WithoutRunDate(ours.at(obs)), WithoutRunDate(FilesByName(converted).at(obs)));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, LiveRinexStyleTest,
    ::testing::Values(
        Style{"plain", {}, {}, ".rnx", false}, Style{"compact", {"--rinex-crx"}, {"--crx"}, ".crx", false},
        Style{"compact_gzip", {"--rinex-crx", "--rinex-gzip"}, {"--crx", "--gzip"}, ".crx", true}),
    [](const ::testing::TestParamInfo<Style>& info) { return std::string(info.param.name); });

}  // namespace
