// The playback session without any window: opening a log on the file device, pause and resume,
// the moves, the packets that advance it and its read time, the end of the file with and without
// repeat, a jump, and what it tells its observers. A fake file device on a fake link; the test
// hands the packets over as the device's paced reads would, one at a time.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "logging/FileDeviceConfig.h"
#include "playback/PlaybackSession.h"
#include "flexio/FlexIOMessages.h"
#include "tests/config/FakePlaybackDevice.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GeneratedLog.h"
#include "tests/support/MakePacket.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestReceiverModel.h"

namespace {

// Records what the session tells, one entry per call.
struct PlaybackRecorder : PlaybackSessionObserver {
    // Each status is kept in call order, so a test reads the latest one as changes.back().
    void PlaybackChanged(const PlaybackStatus& status) override { changes.push_back(status); }
    void PlaybackTold(const PlaybackMessage& message) override { told.push_back(message.text); }
    std::vector<PlaybackStatus> changes;
    std::vector<std::string> told;
};

// A position frame of week 2300 whose time of week is in ms. The read time shows whole seconds:
// 100000 ms gives "000100".
std::string PlayedPvt(uint32_t towMs) {
    return BuildFrame("[PVT1B]", {2300, towMs, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
}

// The members are declared in dependency order. The device needs the link, the services refer to
// the router, link, prompter and model, and the session needs the services and the device. Members
// are destroyed in reverse order, so the session goes before the link it closes the file on.
class PlaybackSessionTest : public ::testing::Test {
  protected:
    // The observer is registered once everything else is built, so every test sees the session's
    // calls from its first command.
    PlaybackSessionTest() { session->AddObserver(&observer); }
    ~PlaybackSessionTest() override {
        // A test may already have destroyed the session, and the observer member is destroyed
        // before the session, so it is removed here while both still exist.
        if (session) session->RemoveObserver(&observer);
    }

    // A log of count position frames a second apart from towMs, chosen as the file to play.
    void ChooseLog(int count = 10, uint32_t towMs = 100'000) {
        log = GeneratedLog::Pvt(2300, towMs, count, 1000, 40);
        // The bytes are kept in `log`, so tests can compare the file size and the offsets and
        // times of its frames.
        path = folder.Write("day.dat", log.bytes);
        session->SetFile(path);
    }
    void Play() {
        session->PlayPause();
        ASSERT_EQ(session->GetPlaybackState(), PlaybackState::Playing);
    }
    // A packet of the played file, as the model's feed hands it to the model.
    void Deliver(const std::string& bytes) {
        // The packet is handed to the model with the link's playback id as its source, which marks
        // it as coming from the played file. Draining the router runs the messages the model
        // queued, so the session has reacted before the test checks.
        const CQZTFlexIOPacket packet = MakePacket(bytes);
        model.Take(packet.GetName(), link.playbackId, packet.GetType(), packet.GetData(), packet.GetLength());
        router.Router().Drain();
    }
    // The device's end of the file: "EOF" and its NUL.
    void DeliverEnd() { Deliver(std::string("EOF", 4)); }
    // A file device id of -1 means the session holds no subscription.
    bool Subscribed() const { return session->FileDeviceId() != -1; }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    FakeReceiverLink link;
    FakePlaybackDevice device{link};
    TestReceiverModel model;
    // The link serves two roles in the bundle.
    const ReceiverWindowServices services{router, link, link, prompter, model};
    // The session is held by pointer so a test can destroy it partway through and check what it
    // closes.
    std::unique_ptr<PlaybackSession> session = std::make_unique<PlaybackSession>(services, device);
    PlaybackRecorder observer;
    TempDirectory folder;
    GeneratedLog log;
    std::string path;
};

// The delay "3" is under the 25 ms floor, so the device is opened with 25. Opening also registers
// the session's window for link events and locks the settings. It emits a Playing status at
// position 0 with the log's size, and nothing is told.
TEST_F(PlaybackSessionTest, PlayOpensTheChosenFilePacedAtLeastAtTheFloorAndSubscribesToAllOfIt) {
    ChooseLog();
    session->SetDelay("3");
    Play();
    EXPECT_EQ(device.calls, std::vector<std::string>{"open " + FileDeviceConfig::Playback(path, 25)});
    EXPECT_TRUE(Subscribed());
    EXPECT_TRUE(link.eventWindows.count(session->GetWindowHandle()));
    ASSERT_FALSE(observer.changes.empty());
    const PlaybackStatus& shown = observer.changes.back();
    EXPECT_EQ(shown.state, PlaybackState::Playing);
    EXPECT_FALSE(shown.settingsFree);
    EXPECT_EQ(shown.position, 0u);
    EXPECT_EQ(shown.fileSize, log.bytes.size());
    EXPECT_TRUE(observer.told.empty());
}

TEST_F(PlaybackSessionTest, PlayPauseTogglesAndARefusedCommandChangesNothing) {
    ChooseLog();
    Play();
    session->PlayPause();
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Paused);
    EXPECT_EQ(observer.changes.back().state, PlaybackState::Paused);
    session->PlayPause();
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Playing);
    // Once the device refuses PAUSE, the toggle leaves the state Playing, emits no status and
    // tells nothing. The last device call is still the earlier RESUME.
    device.refused.insert("PAUSE");
    const size_t changes = observer.changes.size();
    session->PlayPause();
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Playing);
    EXPECT_EQ(observer.changes.size(), changes);
    EXPECT_TRUE(observer.told.empty());
    EXPECT_EQ(device.calls.back(), "RESUME");
}

TEST_F(PlaybackSessionTest, PacketsAdvanceThePositionNoFurtherThanTheDeviceReadAndSetTheReadTime) {
    ChooseLog();
    Play();
    const std::string first = PlayedPvt(100'000);
    Deliver(first);
    // The position advances by the packet length: the first frame starts at 0, so it ends at the
    // frame's size.
    EXPECT_EQ(session->Status().position, first.size());
    EXPECT_EQ(session->Status().readTime, "Read Time for[PVT1B] 000100 (s)");
    // The device has read only 10 bytes past the first frame, so the second frame can move the
    // shown position no further than that.
    device.readPosition = first.size() + 10;
    Deliver(PlayedPvt(101'000));
    EXPECT_EQ(session->Status().position, first.size() + 10);
    EXPECT_EQ(observer.changes.back().readTime, "Read Time for[PVT1B] 000101 (s)");

    // The receiver's own frames are not the played file's.
    const std::string live = PlayedPvt(200'000);
    // Source id 1 is not the playback id, so this frame leaves the read time alone.
    model.Take("[PVT1B]", 1, 0, live.data(), int(live.size()));
    EXPECT_EQ(session->Status().readTime, "Read Time for[PVT1B] 000101 (s)");
    // Another time message chosen: the position frames no longer count.
    session->SetTimeMessage("[MEAS1B]");
    Deliver(PlayedPvt(102'000));
    EXPECT_EQ(session->Status().readTime, "Read Time for[PVT1B] 000101 (s)");
}

TEST_F(PlaybackSessionTest, TheEndOfTheFileStopsAndClosesIt) {
    ChooseLog();
    Play();
    // The end marker stops playback, closes the file on the link, drops the subscription and frees
    // the settings. The last device call is the close.
    DeliverEnd();
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Stopped);
    EXPECT_FALSE(link.IsPlaybackFileOpen());
    EXPECT_FALSE(Subscribed());
    EXPECT_TRUE(observer.changes.back().settingsFree);
    EXPECT_EQ(device.calls.back(), "close");
}

// With repeat on, the end closes the file and opens it again at position 0. No delay was set, so
// both opens use 50 ms.
TEST_F(PlaybackSessionTest, WithRepeatTheEndOfTheFileStartsItAgain) {
    ChooseLog();
    session->SetRepeat(true);
    Play();
    Deliver(PlayedPvt(100'000));
    DeliverEnd();
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Playing);
    EXPECT_TRUE(link.IsPlaybackFileOpen());
    EXPECT_TRUE(Subscribed());
    EXPECT_EQ(session->Status().position, 0u);
    const std::string open = "open " + FileDeviceConfig::Playback(path, 50);
    EXPECT_EQ(device.calls, (std::vector<std::string>{open, "close", open}));
}

// One way a file can fail to play: the case's name in the test output, the file chosen, whether
// the fake device accepts the open, and the single message expected.
struct UnplayableCase {
    const char* name;
    // The file chosen, inside the test's folder; empty for none.
    const char* file;
    bool deviceOpens;
    const char* told;
};

// Shows the case's name in gtest output instead of the raw struct bytes.
void PrintTo(const UnplayableCase& c, std::ostream* out) { *out << c.name; }

class UnplayableFileTest : public PlaybackSessionTest,
                           public ::testing::WithParamInterface<UnplayableCase> {};

TEST_P(UnplayableFileTest, IsToldAndNothingPlays) {
    // day.dat exists so that only the device's refusal fails the "refused" case. "missing" names a
    // file that is never written.
    folder.Write("day.dat", "[SYNC]\r\n");
    const UnplayableCase& c = GetParam();
    session->SetFile(*c.file ? folder.PathOf(c.file) : std::string());
    device.opens = c.deviceOpens;
    session->PlayPause();
    EXPECT_EQ(observer.told, std::vector<std::string>{c.told});
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Stopped);
    EXPECT_FALSE(link.IsPlaybackFileOpen());
    EXPECT_FALSE(Subscribed());
    // No status at any point may lock the settings, since nothing ever played.
    for (const PlaybackStatus& status : observer.changes) EXPECT_TRUE(status.settingsFree);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnplayableFileTest,
    ::testing::Values(UnplayableCase{"none", "", true, "Please choose a file name."},
                      UnplayableCase{"missing", "gone.dat", true, "Cannot open input file."},
                      UnplayableCase{"refused", "day.dat", false, "Cannot open input file."}),
    [](const ::testing::TestParamInfo<UnplayableCase>& info) { return std::string(info.param.name); });

TEST_F(PlaybackSessionTest, NothingPlaysWhileTheReceiverPortIsOpen) {
    ChooseLog();
    // A non-zero serial id means the receiver port is open, which blocks both playing and jumping
    // with the same text.
    link.serialId = 3;
    session->PlayPause();
    const std::optional<PlaybackMessage> refusal = session->Jump({100, true, true, 2300, 100'000});
    const std::string portOpen = "Please close the port before running a simulation!";
    EXPECT_EQ(observer.told, std::vector<std::string>{portOpen});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, portOpen);
    EXPECT_TRUE(refusal->error);
    // Both refusals happen before the device is touched.
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Stopped);
}

TEST_F(PlaybackSessionTest, AJumpOpensPausedBehindTheFoundFrameWithItsTime) {
    ChooseLog(300, 200'000);
    // The jump targets the end offset of frame 150 together with that frame's time.
    const LogTimeScan::Jump jump{log.pvts[150].end, true, true, 2300, log.pvts[150].towMs};
    // An empty result means the jump was done.
    EXPECT_FALSE(session->Jump(jump));
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Paused);
    EXPECT_EQ(session->Status().position, log.pvts[150].end);
    // The read time comes from the jump's time of week: 200000 + 150 × 1000 = 350000 ms gives
    // "000350".
    EXPECT_EQ(session->Status().readTime, "Read Time for[PVT1B] 000350 (s)");
    EXPECT_FALSE(observer.changes.back().settingsFree);
    const std::string open = "open " + FileDeviceConfig::Playback(path, 50);
    // The device is opened, moved, and then paused in that order, so nothing plays from the start
    // before the move.
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{open, "SETPOS " + std::to_string(log.pvts[150].end), "PAUSE"}));
    session->PlayPause();
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Playing);
}

TEST_F(PlaybackSessionTest, AJumpWhoseMoveIsRefusedStartsAtTheBeginningWithNoTime) {
    ChooseLog(30, 200'000);
    // Once the move is refused, the file is still opened and paused. The position stays at 0, and
    // the frame's time is not shown because that frame was not reached.
    device.refused.insert("SETPOS");
    EXPECT_FALSE(session->Jump({log.pvts[10].end, true, true, 2300, log.pvts[10].towMs}));
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Paused);
    EXPECT_EQ(session->Status().position, 0u);
    EXPECT_EQ(session->Status().readTime, "");
}

TEST_F(PlaybackSessionTest, AJumpToAFileThatCannotOpenChangesNothing) {
    session->SetFile(folder.PathOf("gone.dat"));
    // A missing file refuses the jump without the error flag and tells observers nothing. The
    // port-open refusal, by contrast, is both told and flagged.
    const std::optional<PlaybackMessage> refusal = session->Jump({100, true, true, 2300, 100'000});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "Cannot open input file.");
    EXPECT_FALSE(refusal->error);
    EXPECT_TRUE(observer.told.empty());
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Stopped);
}

TEST_F(PlaybackSessionTest, ForwardAndRewindMoveBy2PercentAndPlayOn) {
    ChooseLog(300, 200'000);
    Play();
    // One 2 % step in bytes.
    const uint64_t step = log.bytes.size() / 50;
    // Each pass pauses and then moves forward. The move resumes playback, so it must always end
    // Playing.
    for (uint64_t steps : {1, 2}) {
        session->PlayPause();
        session->Forward();
        EXPECT_EQ(session->Status().position, steps * step);
        EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Playing);
    }
    session->PlayPause();
    session->Rewind();
    // From two steps in, a rewind lands between half a step and one step.
    EXPECT_GT(session->Status().position, step / 2);
    EXPECT_LE(session->Status().position, step);
    EXPECT_TRUE(observer.told.empty());
    session->PlayPause();
    // From within one step of the start, the rewind reaches 0, tells the start notice, and resumes
    // the device.
    session->Rewind();
    EXPECT_EQ(observer.told,
              std::vector<std::string>{"You are near the beginning of the file.  Start Time will be used."});
    EXPECT_EQ(session->Status().position, 0u);
    EXPECT_EQ(device.calls.back(), "RESUME");
    // 50 % of the log gives half its byte size.
    session->MoveToPercent(50);
    EXPECT_EQ(observer.changes.back().position, log.bytes.size() / 2);
}

TEST_F(PlaybackSessionTest, AFailedReadStopsAndIsToldWithItsCause) {
    ChooseLog();
    Play();
    auto info = std::make_unique<FlexIOConnectionInfo>();
    info->event = FLEXIO_PLAYBACK_FAILED;
    info->text = "I/O error";
    // The failure is posted to the session's window as a read failure from the device would be,
    // with its cause text attached. The drain then delivers it.
    ASSERT_TRUE(router.Router().PostMessage(session->GetWindowHandle(), WM_FLEXIO_CONNECTION, 0,
                                            FLEXIO_PLAYBACK_FAILED, std::move(info)));
    router.Router().Drain();
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Stopped);
    EXPECT_TRUE(observer.changes.back().settingsFree);
    EXPECT_FALSE(Subscribed());
    // The cause is appended in parentheses to the fixed message.
    EXPECT_EQ(observer.told, std::vector<std::string>{"Cannot read input file. (I/O error)"});
}

TEST_F(PlaybackSessionTest, ANewFileForgetsTheReadTimeOfTheLast) {
    ChooseLog();
    Play();
    Deliver(PlayedPvt(100'000));
    // Stopping keeps the read time, so the emptied fields below come from choosing the new file.
    session->Stop();
    ASSERT_FALSE(session->Status().readTime.empty());
    session->SetFile(path + ".other");
    EXPECT_EQ(observer.changes.back().readTime, "");
    EXPECT_EQ(observer.changes.back().position, 0u);
    EXPECT_EQ(observer.changes.back().fileSize, 0u);
}

// Playback does not depend on observers: packets and the end of the file are handled with none
// registered.
TEST_F(PlaybackSessionTest, PlaysOnWithoutObserversAndClosesTheFileWhenItGoes) {
    ChooseLog();
    Play();
    session->RemoveObserver(&observer);
    Deliver(PlayedPvt(100'000));
    EXPECT_EQ(session->Status().readTime, "Read Time for[PVT1B] 000100 (s)");
    DeliverEnd();
    EXPECT_EQ(session->GetPlaybackState(), PlaybackState::Stopped);

    session->AddObserver(&observer);
    Play();
    const WindowHandle handle = session->GetWindowHandle();
    session->RemoveObserver(&observer);
    // Destroying a session that is playing closes its file and unregisters its window from link
    // events. The session is null afterwards, so the fixture's destructor skips the removal.
    session.reset();
    EXPECT_FALSE(link.IsPlaybackFileOpen());
    EXPECT_EQ(device.calls.back(), "close");
    EXPECT_EQ(link.eventWindows.count(handle), 0u);
}

}  // namespace
