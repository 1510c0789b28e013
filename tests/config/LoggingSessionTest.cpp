// The logging session without any window: the files it opens, the requests that begin each one,
// its roll-overs on PVT frames and timer ticks, the stop that lets the queues clear, and what it
// tells its observers. A fake log device and file system, a fake link, timer and local clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logging/DatedLogFolder.h"
#include "logging/LoggingSession.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOMessages.h"
#include "tests/config/FakeLogDevice.h"
#include "tests/config/FakeLogFileSystem.h"
#include "tests/support/FakeLocalClock.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/MakePacket.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"

namespace {

const std::string kPreamble =
    "[VERSION]\r\n[PRODUCTINFO]\r\n[OUTPUT]START1B,ONCE\r\n[OUTPUT]NAVCONFIG1B,ONCE\r\n";
constexpr const char* kRoot = "/logs";

// Records what the session tells, one entry per call.
struct RecordingLogObserver : LoggingSessionObserver {
    void ShowLogLine(const std::string& line) override { lines.push_back(line); }
    void ShowLogFile(const std::filesystem::path& path) override { files.push_back(path.string()); }
    void ShowRunning(bool running) override { runs.push_back(running); }
    void FirstFileOpened() override { ++firstFiles; }
    void Notify(const std::string& text) override { notices.push_back(text); }
    void Tell(const std::string& text) override { told.push_back(text); }
    std::vector<std::string> lines;
    std::vector<std::string> files;
    std::vector<bool> runs;
    int firstFiles = 0;
    std::vector<std::string> notices;
    std::vector<std::string> told;
};

// A "[PVT1B]" with a valid solution at a GPS time.
std::string Pvt(uint16_t week, uint32_t towMs) {
    return BuildFrame("[PVT1B]", {week, towMs, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
}

class LoggingSessionTest : public ::testing::Test {
  protected:
    LoggingSessionTest() {
        session.AddObserver(&observer);
        files.folders.insert(kRoot);
        link.serialId = 3;
        clock.now = {2026, 3, 14, 12, 0, 0};
    }
    ~LoggingSessionTest() override { session.RemoveObserver(&observer); }

    // The bytes from the receiver's port, as the model's feed hands them to the model.
    void Receive(const std::string& bytes) {
        const CQZTFlexIOPacket packet = MakePacket(bytes);
        model.Take(packet.GetName(), link.serialId, packet.GetType(), packet.GetData(), packet.GetLength());
        router.Router().Drain();
    }
    std::string SentText() const {
        std::string text;
        for (const FakeReceiverLink::Sent& sent : link.sent) text += sent.bytes;
        return text;
    }
    void StartPlain() { session.Start(kRoot, "RUN.DAT", LogRolloverMode::kNone, 0, {}); }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    FakeReceiverLink link;
    FakeLogFileSystem files;
    FakeLogDevice device{files};
    FakeRepeatingTimer timer;
    FakeLocalClock clock;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, link, link, prompter, model};
    LoggingSession session{services, device, files, timer, clock};
    RecordingLogObserver observer;
};

TEST_F(LoggingSessionTest, ARunOpensItsFileAndAsksForThePreambleAndTheProfile) {
    StartPlain();
    ASSERT_TRUE(session.IsRunning());
    EXPECT_TRUE(session.IsLoggingActive());
    EXPECT_EQ(session.CurrentFile(), "/logs/RUN.DAT");
    EXPECT_EQ(device.calls, std::vector<std::string>{"open /logs/RUN.DAT,0,w,b,ZEPH,0"});
    EXPECT_EQ(SentText(), kPreamble + "[PROFILE]OUTPUT\r\n");
    EXPECT_TRUE(session.ReadsReceiver());
    EXPECT_EQ(observer.runs, std::vector<bool>{true});
    EXPECT_EQ(observer.files, std::vector<std::string>{"/logs/RUN.DAT"});
    EXPECT_EQ(observer.firstFiles, 1);
    EXPECT_FALSE(timer.IsActive()) << "a run without roll-over needs no ticks";

    // The almanac and ephemerides follow the profile's end, once the receiver has listed it.
    link.sent.clear();
    Receive("[PROFILE_END]\r\n");
    EXPECT_EQ(SentText(), "[OUTPUT]ALM1B,ONCE\r\n[OUTPUT]EPHEM1B,ONCE\r\n");
}

TEST_F(LoggingSessionTest, WithoutTheProfileTheAlmanacAndEphemeridesAreAskedAtOnce) {
    session.Start(kRoot, "RUN.DAT", LogRolloverMode::kNone, 0, {false, true});
    EXPECT_EQ(SentText(), kPreamble + "[OUTPUT]ALM1B,ONCE\r\n[OUTPUT]EPHEM1B,ONCE\r\n");
}

TEST_F(LoggingSessionTest, StopEndsTheRunOnceTheQueuesHadTwoTicksToClear) {
    StartPlain();
    session.Stop();
    ASSERT_TRUE(timer.IsActive());
    EXPECT_EQ(timer.PeriodMs(), LoggingSession::kLocalTimerMs);
    EXPECT_FALSE(session.ReadsReceiver()) << "nothing of the receiver's is handled while stopping";
    session.Stop();
    EXPECT_EQ(observer.told,
              std::vector<std::string>{"Logging Is Shutting Down - Please Wait a Few Moments..."});
    timer.Fire();
    timer.Fire();
    EXPECT_TRUE(session.IsRunning());
    EXPECT_TRUE(device.open);
    timer.Fire();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(device.open);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_TRUE(session.CurrentFile().empty());
    EXPECT_EQ(observer.files.back(), "");
    EXPECT_EQ(observer.runs, (std::vector<bool>{true, false}));
    EXPECT_EQ(observer.lines.back(), "12:00:00: ...done. Finished Logging; you may press Close\r\n");
}

TEST_F(LoggingSessionTest, StopAtOnceClosesTheFileWithNoCountdown) {
    StartPlain();
    session.StopAtOnce();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(device.open);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_TRUE(session.CurrentFile().empty());
    EXPECT_EQ(observer.runs, (std::vector<bool>{true, false}));
    EXPECT_TRUE(observer.told.empty());
}

TEST_F(LoggingSessionTest, AGpsMidnightRunNamesItsFoldersByThePvtEpochs) {
    session.Start(kRoot, "RUN.DAT", LogRolloverMode::kGpsMidnight, 0, {});
    EXPECT_TRUE(session.CurrentFile().empty()) << "no folder named yet";
    EXPECT_EQ(timer.PeriodMs(), LoggingSession::kGpsTimerMs);
    EXPECT_EQ(device.holds, 1) << "what arrives meanwhile is kept for the first file";

    const int64_t dayMs = 86'400'000;
    Receive(Pvt(2300, uint32_t(6 * dayMs + 3'600'000)));
    const std::string firstFolder = DatedLogFolder::ForGpsTime(2300 * kGpsMsPerWeek + 6 * dayMs);
    EXPECT_EQ(session.CurrentFile(), std::string(kRoot) + "/" + firstFolder + "/RUN.DAT");
    EXPECT_EQ(observer.firstFiles, 1);

    // The last epochs of the week: the run moves on to the next day's folder.
    Receive(Pvt(2300, uint32_t(7 * dayMs - 2000)));
    Receive(Pvt(2300, uint32_t(7 * dayMs - 1000)));
    const std::string nextFolder = DatedLogFolder::ForGpsTime(2301 * kGpsMsPerWeek);
    EXPECT_EQ(session.CurrentFile(), std::string(kRoot) + "/" + nextFolder + "/RUN.DAT");
    EXPECT_EQ(device.calls.back(), "reconfigure /logs/" + nextFolder + "/RUN.DAT,0,w,b,ZEPH,0");
    EXPECT_EQ(observer.files.back(), session.CurrentFile().string());
    EXPECT_EQ(observer.firstFiles, 1);
}

TEST_F(LoggingSessionTest, OnlyThePositionFramesOfTheLoggedInputsNameTheFolders) {
    link.playbackId = 5;
    session.Start(kRoot, "RUN.DAT", LogRolloverMode::kGpsMidnight, 0, {});
    const std::string played = Pvt(2300, 3'600'000);
    model.Take("[PVT1B]", link.playbackId, 0, played.data(), int(played.size()));
    EXPECT_TRUE(session.CurrentFile().empty()) << "a played file's epoch names no folder";

    // A damaged frame sets no fix: the one the state holds is not taken for it.
    const std::string cut = Pvt(2300, 3'601'000).substr(0, 30);
    Receive(cut);
    EXPECT_TRUE(session.CurrentFile().empty());
    ASSERT_FALSE(observer.lines.empty());
    EXPECT_NE(observer.lines.back().find("Unexpected error in [PVT1B] message."), std::string::npos)
        << observer.lines.back();

    Receive(Pvt(2300, 3'602'000));
    EXPECT_EQ(session.CurrentFile(),
              "/logs/" + DatedLogFolder::ForGpsTime(2300 * kGpsMsPerWeek + 3'602'000) + "/RUN.DAT");
}

TEST_F(LoggingSessionTest, ALocalTimeRunRollsOverAtTheChosenSecondAndPingsFiveSecondsAfterEachPreamble) {
    session.Start(kRoot, "RUN.DAT", LogRolloverMode::kLocalTime, 13 * 3600, {});
    EXPECT_EQ(timer.PeriodMs(), LoggingSession::kLocalTimerMs);
    EXPECT_EQ(session.CurrentFile(), "/logs/" + DatedLogFolder::ForLocalDate(clock.now) + "/RUN.DAT");
    link.sent.clear();
    clock.now = {2026, 3, 14, 12, 0, 4};
    timer.Fire();
    EXPECT_TRUE(link.sent.empty());
    clock.now = {2026, 3, 14, 12, 0, 5};
    timer.Fire();
    EXPECT_EQ(SentText(), "[PING]\r\n");

    link.sent.clear();
    clock.now = {2026, 3, 14, 13, 0, 0};
    timer.Fire();
    EXPECT_EQ(session.CurrentFile(), "/logs/" + DatedLogFolder::ForLocalDate(clock.now) + "/RUN.DAT");
    EXPECT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(SentText(), kPreamble + "[PROFILE]OUTPUT\r\n") << "each file begins with the preamble";
}

TEST_F(LoggingSessionTest, AFailedLogEndsTheRunAndIsToldOnce) {
    StartPlain();
    auto info = std::make_unique<FlexIOConnectionInfo>();
    info->text = "disk full";
    ASSERT_TRUE(router.Router().PostMessage(session.GetWindowHandle(), WM_FLEXIO_CONNECTION, 0,
                                            FLEXIO_LOG_FAILED, std::move(info)));
    router.Router().Drain();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_EQ(observer.notices,
              std::vector<std::string>{"Logging stopped: /logs/RUN.DAT cannot be written (disk full)"});
    EXPECT_EQ(observer.files.back(), "");
}

TEST_F(LoggingSessionTest, AFirstFileThatCannotOpenEndsTheRun) {
    device.refused.insert("open /logs/RUN.DAT,0,w,b,ZEPH,0");
    StartPlain();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_EQ(observer.notices, std::vector<std::string>{"Unable to open file /logs/RUN.DAT."});
    EXPECT_EQ(observer.runs, (std::vector<bool>{true, false}));
    EXPECT_FALSE(session.ReadsReceiver());
}

TEST_F(LoggingSessionTest, StopWithNoRunClosesALogLeftOpenOnTheDevice) {
    session.Stop();
    EXPECT_TRUE(device.calls.empty()) << "nothing open, nothing closed";
    device.open = true;
    session.Stop();
    EXPECT_EQ(device.calls, std::vector<std::string>{"close"});
    EXPECT_FALSE(device.open);
    EXPECT_EQ(observer.files.back(), "");
}

}  // namespace
