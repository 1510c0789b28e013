#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "logging/DiskLogFileSystem.h"
#include "logging/LogFileRun.h"
#include "tests/config/FakeLogDevice.h"
#include "tests/config/FakeLogFileSystem.h"
#include "tests/support/TempDirectory.h"

namespace {

LogFileStep LoggedStep(LogFileStep::Kind kind, const std::string& folder) {
    LogFileStep step;
    step.kind = kind;
    step.folder = folder;
    step.lines = {"step line"};
    return step;
}

class LogFileRunTest : public ::testing::Test {
  protected:
    LogFileRunTest() {
        files.folders.insert("/logs");
        run.Start("/logs", "X.DAT");
    }

    // A run writing /logs/260104/X.DAT.
    void OpenFirst() {
        ASSERT_TRUE(run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "260104")).fileOpened);
        device.calls.clear();
        device.filePresent.clear();
    }

    FakeLogFileSystem files;
    FakeLogDevice device{files};
    LogFileRun run{device, files};
};

TEST_F(LogFileRunTest, FirstFileGoesIntoTheNewDatedFolderByItsAbsolutePath) {
    // What arrives before the first file is held for it from the Start on.
    EXPECT_EQ(device.holds, 1);
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "260104"));
    EXPECT_TRUE(outcome.fileOpened);
    EXPECT_FALSE(outcome.failed);
    EXPECT_TRUE(files.Exists("/logs/260104"));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"open /logs/260104/X.DAT,0,w,b,ZEPH,0"}));
    EXPECT_EQ(run.CurrentFile(), "/logs/260104/X.DAT");
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{
                                 "step line", "Setting current directory to /logs/260104",
                                 "Target logging file is X.DAT", "Start Logging to /logs/260104/X.DAT\n"}));
}

TEST_F(LogFileRunTest, FirstFileWithoutDatedFolderGoesIntoTheDirectory) {
    files.paths.insert("/logs/X.DAT");
    EXPECT_TRUE(run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "")).fileOpened);
    EXPECT_EQ(run.CurrentFile(), "/logs/X(1).DAT");
}

TEST_F(LogFileRunTest, RefusedFirstFileLeavesNothingNamed) {
    device.refused.insert("open /logs/260104/X.DAT,0,w,b,ZEPH,0");
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "260104"));
    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(outcome.fileOpened);
    EXPECT_TRUE(run.CurrentFile().empty());
    EXPECT_EQ(outcome.lines.back(), "Unable to open file /logs/260104/X.DAT.");
    EXPECT_EQ(outcome.problem, "Unable to open file /logs/260104/X.DAT.");
}

TEST_F(LogFileRunTest, ARefusedFirstFileSaysTheSystemsReasonBesideTheText) {
    device.refused.insert("open /logs/260104/X.DAT,0,w,b,ZEPH,0");
    device.failure = "Permission denied";
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "260104"));
    EXPECT_EQ(outcome.lines.back(), "Unable to open file /logs/260104/X.DAT. (Permission denied)");
    EXPECT_EQ(outcome.problem, outcome.lines.back());
}

TEST_F(LogFileRunTest, WhatTheHoldCouldNotKeepIsToldWhenTheFirstFileOpens) {
    device.droppedBytes = 1234;
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "260104"));
    EXPECT_TRUE(outcome.fileOpened);
    EXPECT_EQ(outcome.lines.back(), "1234 bytes received before the file opened could not be kept");
}

TEST_F(LogFileRunTest, FolderThatCannotBeMadeOpensNothing) {
    files.refuseCreation = true;
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "260104"));
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(outcome.lines.back(), "Unable to create directory 260104 in /logs");
    EXPECT_EQ(outcome.problem, "Could not create folder /logs/260104.");
}

TEST_F(LogFileRunTest, NextFolderThatCannotBeMadeKeepsTheCurrentFileAndSaysSo) {
    OpenFirst();
    files.refuseCreation = true;
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kNextFile, "260105"));
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(run.CurrentFile(), "/logs/260104/X.DAT");
    EXPECT_EQ(outcome.lines,
              (std::vector<std::string>{"step line", "Unable to create directory 260105 in /logs",
                                        "Logging continues in /logs/260104/X.DAT"}));
    EXPECT_EQ(outcome.problem, "Logging continues in /logs/260104/X.DAT");
}

// Where the run would have entered a folder: the chosen directory and the dated folder must both
// be folders, or the next file is not begun there.
struct FolderCase {
    const char* title;
    bool directoryGone;  // the chosen directory is no longer a folder
    bool plainFile;      // a file stands where the dated folder goes
    std::vector<std::string> lines;
};

class LogFileRunFolderTest : public LogFileRunTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(LogFileRunFolderTest, NextFileGoesOnlyIntoAFolderThatCanBeEntered) {
    const FolderCase& c = GetParam();
    OpenFirst();
    if (c.directoryGone) files.folders.erase("/logs");
    if (c.plainFile) files.paths.insert("/logs/260105");
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kNextFile, "260105"));
    std::vector<std::string> expected = {"step line"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    const bool entered = !c.directoryGone && !c.plainFile;
    if (entered) {
        expected.insert(expected.end(),
                        {"Target logging file is X.DAT", "Continue Logging to /logs/260105/X.DAT\n"});
    } else {
        expected.push_back("Logging continues in /logs/260104/X.DAT");
    }
    EXPECT_EQ(outcome.lines, expected);
    EXPECT_EQ(outcome.failed, !entered);
    EXPECT_EQ(device.calls.empty(), !entered);
    EXPECT_EQ(run.CurrentFile(), entered ? "/logs/260105/X.DAT" : "/logs/260104/X.DAT");
    EXPECT_EQ(files.IsFolder("/logs/260105"), entered);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LogFileRunFolderTest,
    ::testing::Values(FolderCase{"Entered", false, false, {"Setting current directory to /logs/260105"}},
                      FolderCase{"DirectoryGone", true, false, {"Unable to set current directory to /logs"}},
                      FolderCase{"FileInTheFolderPlace",
                                 false,
                                 true,
                                 {"Setting current directory to /logs/260105",
                                  "Unable to set new current directory to /logs/260105"}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.title); });

TEST_F(LogFileRunTest, NameLimitReachedAtTheFirstFileOrANextOne) {
    files.folders.insert("/logs/260104");
    files.paths = {"/logs/260104/X.DAT"};
    for (int version = 1; version < VersionedLogFileName::kVersionLimit; ++version)
        files.paths.insert("/logs/260104/X(" + std::to_string(version) + ").DAT");
    const LogFileRun::Outcome first = run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "260104"));
    EXPECT_TRUE(first.failed);
    EXPECT_EQ(first.problem, "Unable to create file X(99).DAT (max version is 100)");

    run.Start("/logs", "X.DAT");
    ASSERT_TRUE(run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "260103")).fileOpened);
    const LogFileRun::Outcome next = run.Apply(LoggedStep(LogFileStep::Kind::kNextFile, "260104"));
    EXPECT_TRUE(next.failed);
    EXPECT_EQ(next.lines.back(), "Logging continues in /logs/260103/X.DAT");
    EXPECT_EQ(run.CurrentFile(), "/logs/260103/X.DAT");
}

TEST_F(LogFileRunTest, NextFileExistsBeforeTheDeviceLeavesTheCurrentOne) {
    OpenFirst();
    files.folders.insert("/logs/260105");
    files.paths.insert("/logs/260105/X.DAT");
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kNextFile, "260105"));
    EXPECT_TRUE(outcome.fileOpened);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"reconfigure /logs/260105/X(1).DAT,0,w,b,ZEPH,0"}));
    EXPECT_EQ(device.filePresent, (std::vector<bool>{true}));
    EXPECT_EQ(run.CurrentFile(), "/logs/260105/X(1).DAT");
    EXPECT_EQ(outcome.lines.back(), "Continue Logging to /logs/260105/X(1).DAT\n");
}

TEST_F(LogFileRunTest, NextFileThatCannotBeCreatedKeepsTheDeviceOnTheCurrentFile) {
    OpenFirst();
    files.folders.insert("/logs/260105");
    files.refuseCreation = true;
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kNextFile, "260105"));
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(run.CurrentFile(), "/logs/260104/X.DAT");
    EXPECT_EQ(outcome.lines,
              (std::vector<std::string>{"step line", "Setting current directory to /logs/260105",
                                        "Target logging file is X.DAT",
                                        "Unable to create file X.DAT in folder /logs/260105.",
                                        "Logging continues in /logs/260104/X.DAT"}));
}

TEST_F(LogFileRunTest, RefusedSwitchAppendsToTheCurrentFileAgain) {
    OpenFirst();
    device.refused.insert("reconfigure /logs/260105/X.DAT,0,w,b,ZEPH,0");
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kNextFile, "260105"));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"reconfigure /logs/260105/X.DAT,0,w,b,ZEPH,0",
                                                      "reconfigure /logs/260104/X.DAT,0,a,b,ZEPH,0"}));
    EXPECT_EQ(run.CurrentFile(), "/logs/260104/X.DAT");
    EXPECT_EQ(outcome.lines.back(), "Logging continues in /logs/260104/X.DAT");
}

TEST_F(LogFileRunTest, DeviceLostWithTheSwitchIsOpenedAgainOnTheCurrentFile) {
    OpenFirst();
    device.refused = {"reconfigure /logs/260105/X.DAT,0,w,b,ZEPH,0",
                      "reconfigure /logs/260104/X.DAT,0,a,b,ZEPH,0"};
    EXPECT_TRUE(run.Apply(LoggedStep(LogFileStep::Kind::kNextFile, "260105")).failed);
    EXPECT_EQ(device.calls.back(), "open /logs/260104/X.DAT,0,a,b,ZEPH,0");
    EXPECT_EQ(run.CurrentFile(), "/logs/260104/X.DAT");
}

TEST_F(LogFileRunTest, RunThatCanWriteNoFileStopsNamingOneAndStartsAfreshAtTheNext) {
    OpenFirst();
    device.refused = {"reconfigure /logs/260105/X.DAT,0,w,b,ZEPH,0",
                      "reconfigure /logs/260104/X.DAT,0,a,b,ZEPH,0", "open /logs/260104/X.DAT,0,a,b,ZEPH,0"};
    const LogFileRun::Outcome outcome = run.Apply(LoggedStep(LogFileStep::Kind::kNextFile, "260105"));
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(run.CurrentFile().empty());
    EXPECT_EQ(outcome.lines.back(), "Logging stopped: /logs/260104/X.DAT cannot be written");
    EXPECT_EQ(outcome.problem, "Logging stopped: /logs/260104/X.DAT cannot be written");

    device.refused.clear();
    device.calls.clear();
    EXPECT_TRUE(run.Apply(LoggedStep(LogFileStep::Kind::kNextFile, "260106")).fileOpened);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"open /logs/260106/X.DAT,0,w,b,ZEPH,0"}));
    EXPECT_EQ(run.CurrentFile(), "/logs/260106/X.DAT");
}

TEST_F(LogFileRunTest, CloseForgetsTheFile) {
    OpenFirst();
    EXPECT_TRUE(run.Close());
    EXPECT_EQ(device.calls, (std::vector<std::string>{"close"}));
    EXPECT_TRUE(run.CurrentFile().empty());
}

TEST(LogFileRunOnDisk, CommasReachTheDeviceAsStarsAndTheCurrentFolderStays) {
    TempDirectory temp;
    const std::filesystem::path directory = temp.Path() / "a,b";
    std::filesystem::create_directory(directory);
    const std::filesystem::path before = std::filesystem::current_path();
    DiskLogFileSystem files;
    FakeLogFileSystem unused;
    FakeLogDevice device(unused);
    LogFileRun run(device, files);
    run.Start(directory, "c,d.DAT");
    ASSERT_TRUE(run.Apply(LoggedStep(LogFileStep::Kind::kFirstFile, "260104")).fileOpened);
    std::string expected = (directory / "260104" / "c,d.DAT").string();
    EXPECT_EQ(run.CurrentFile(), expected);
    std::replace(expected.begin(), expected.end(), ',', '*');
    EXPECT_EQ(device.calls, (std::vector<std::string>{"open " + expected + ",0,w,b,ZEPH,0"}));
    EXPECT_TRUE(std::filesystem::is_directory(directory / "260104"));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

}  // namespace
