// The playback dialog over its session on the real I/O layer: a generated log played to a subscribed
// window, pause, resume, rewind and forward, the end with and without repeat, and the scan and jump.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "playback/qt/CConfigureSimulationDlg.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOMessages.h"
#include "message/CZephPVT1B.h"
#include "model/ReceiverModelFeed.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GeneratedLog.h"
#include "tests/support/HeldWorkerThreads.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/supportqt/FakeFrame.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/WidgetPicture.h"
#include "tests/support/InputSubscriptions.h"

namespace {

using PlaybackDlg = CConfigureSimulationDlg;

// Each test builds its own router, configurator, model, session and dialog from these members, so
// no test sees another's state. Members are built in declaration order, which is why router
// precedes configurator and services precedes the feed and the session that take it.
class PlaybackDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The probe is registered for configurator events before the dialog exists, so events such
        // as FLEXIO_PLAYBACK_OPENED that Count reads are all seen from the first play on.
        configurator.Events().RegisterEventWindow(probe.Handle());
        dialog = std::make_unique<PlaybackDlg>(services, session, program, nullptr);
    }
    void TearDown() override {
        // The dialog goes first: the connections Record made live on its edits, so destroying it
        // here, before the fixture's members, keeps those lambdas from outliving the lists they
        // append to.
        dialog.reset();
        configurator.Events().UnregisterEventWindow(probe.Handle());
        // Closes whatever receiver serial input a test opened, such as the pty port in the refusal
        // test, so it does not stay open past that test.
        configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel).CloseSerialInput();
    }

    void WriteLog(const GeneratedLog& generated) {
        log = generated;
        // The file name carries a comma, the separator the serial input spec uses in the port
        // test; the tests that play this file show such a path is opened whole.
        path = dir.filePath(QStringLiteral("play,back.DAT")).toStdString();
        // Binary mode writes the generated bytes unchanged, and the temporary stream is flushed
        // and closed at the end of this statement, before the dialog is handed the path.
        std::ofstream(path, std::ios::binary) << log.bytes;
        Edit(PlaybackDlg::kFileEdit)->setText(QString::fromStdString(path));
    }
    // qobject_cast yields null when the control with this id is not a QLineEdit, so a wrong id
    // fails at its first use rather than being silently treated as an edit.
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(dialog->Control(id)); }
    // Every text the edit shows from now on, in order; cleared texts are left out.
    const QStringList& Record(int id) {
        // Each list lives on the heap behind a unique_ptr, so the reference returned and the one
        // the lambda captures stay valid when the vector grows on later Record calls.
        auto& texts = *recorded.emplace_back(std::make_unique<QStringList>());
        QObject::connect(Edit(id), &QLineEdit::textChanged, [&texts](const QString& text) {
            // Skipping empty texts keeps the dialog's clearing between phases out of the record,
            // which is why a jump yields exactly the four statuses expected below.
            if (!text.isEmpty()) texts.push_back(text);
        });
        return texts;
    }
    // A fatal assertion in a void helper only returns from the helper; the test goes on, and its
    // later expectations report the failure's effects too.
    void Jump(const char* second) {
        Edit(PlaybackDlg::kJumpTime)->setText(QString::fromLatin1(second));
        dialog->OnJumpToTime();
        // A jump runs a scan first, so the wait is the same as Scan's: until the dialog no longer
        // reports scanning.
        ASSERT_TRUE(Drain([&] { return !dialog->IsScanning(); }));
    }
    void Scan() {
        dialog->OnScanTimeSpan();
        ASSERT_TRUE(Drain([&] { return !dialog->IsScanning(); }));
    }
    template <typename Widget>
    Widget* Control(int id) const {
        return qobject_cast<Widget*>(dialog->Control(id));
    }
    // Plays with the probe subscribed before the device is released.
    void Play() {
        dialog->OnPlayPause();
        ASSERT_EQ(session.GetPlaybackState(), PlaybackState::Playing);
        // Subscribing only after the state is Playing is safe because the frames reach the probe
        // only through the router, which Drain then runs.
        ASSERT_TRUE(SubscribeToPlaybackFile(configurator, "ALL", probe.Handle()));
    }
    // Each round of the router's drain first pumps Qt events and then checks done; false means the
    // default 10 s passed without done holding, which callers assert on.
    bool Drain(const std::function<bool()>& done, int timeoutMs = 10000) {
        return router.DrainUntil(
            [&] {
                PumpEvents();
                return done();
            },
            timeoutMs);
    }
    size_t Count(int event) const {
        size_t count = 0;
        // Adding the comparison counts matches as 1 and the rest as 0.
        for (const auto& connection : probe.connections) count += connection.event == event;
        return count;
    }
    // The time-message frames the probe received, as their times of week.
    std::vector<uint32_t> PvtTimes() const {
        std::vector<uint32_t> times;
        for (const auto& packet : probe.packets) {
            // Only time-message packets are decoded; any that fails Decode is dropped, so a
            // corrupted frame shows up as a shorter list when compared with LogTimes.
            if (packet.name != "[PVT1B]") continue;
            CZephPVT1B frame;
            if (frame.Decode(packet.bytes.data(), int(packet.bytes.size()))) times.push_back(frame.GetTowMs());
        }
        return times;
    }
    // from allows comparing against a tail of the log; every call here uses the default and so
    // compares against the whole log.
    std::vector<uint32_t> LogTimes(size_t from = 0) const {
        std::vector<uint32_t> times;
        for (size_t i = from; i < log.pvts.size(); ++i) times.push_back(log.pvts[i].towMs);
        return times;
    }

    QTemporaryDir dir;
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    // CreateFlexIODevice is the real device factory, so playback, ports and events run on the real
    // I/O layer rather than fakes.
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    TestReceiverModel model;
    // The same services bundle feeds the model and the session, so a frame taken by the model and
    // one played back travel the same paths the program uses.
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    FakeFrame program;
    RecordingWindow probe{router};
    PlaybackSession session{services, configurator.Playback()};
    // Filled in SetUp, after the probe is registered; TearDown destroys it ahead of the other
    // members.
    std::unique_ptr<PlaybackDlg> dialog;
    GeneratedLog log;
    std::string path;
    std::vector<std::unique_ptr<QStringList>> recorded;
};

TEST_F(PlaybackDialogTest, PlayDeliversEveryFrameInOrderThenStopsAtTheEnd) {
    // Six frames one second apart from 100,000 ms of week 2300: the last is at 105,000 ms, which
    // is the 000105 the read time shows at the end.
    WriteLog(GeneratedLog::Pvt(2300, 100'000, 6, 1000, 120));
    Edit(PlaybackDlg::kDelayEdit)->setText(QStringLiteral("3"));  // played at the 25 ms floor
    Play();
    // The file box is locked while playing and unlocked again once playback stops on its own.
    EXPECT_FALSE(Edit(PlaybackDlg::kFileEdit)->isEnabled());
    ASSERT_TRUE(Drain([&] { return session.GetPlaybackState() == PlaybackState::Stopped; }));
    EXPECT_EQ(PvtTimes(), LogTimes());
    std::string played;
    for (const auto& packet : probe.packets)
        if (std::strcmp(packet.bytes.c_str(), "EOF") != 0) played += packet.bytes;
    EXPECT_EQ(played, log.bytes);
    EXPECT_FALSE(configurator.Playback().IsPlaybackFileOpen());
    EXPECT_TRUE(Edit(PlaybackDlg::kFileEdit)->isEnabled());
    EXPECT_EQ(Edit(PlaybackDlg::kReadTime)->text(), QStringLiteral("Read Time for[PVT1B] 000105 (s)"));
    EXPECT_EQ(
        Edit(PlaybackDlg::kBytesRead)->text().toStdString(),
        std::to_string(log.bytes.size()) + " of " + std::to_string(log.bytes.size()) + " bytes read...");
}

// The playback is the program's: the window's close and its end leave it running to the end.
TEST_F(PlaybackDialogTest, ClosingOrDestroyingTheWindowLeavesThePlaybackRunning) {
    // Thirty frames from 100 s end at 129 s, matching the read time the session keeps after the
    // window is gone.
    WriteLog(GeneratedLog::Pvt(2300, 100'000, 30, 1000, 120));
    Play();
    dialog->show();
    ASSERT_TRUE(dialog->close());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Playing);
    // Destroying the dialog leaves the playback file open and the session playing; the session
    // alone carries the status read afterwards.
    dialog.reset();
    EXPECT_TRUE(configurator.Playback().IsPlaybackFileOpen());
    ASSERT_TRUE(Drain([&] { return session.GetPlaybackState() == PlaybackState::Stopped; }));
    EXPECT_EQ(PvtTimes(), LogTimes());
    EXPECT_EQ(session.Status().readTime, "Read Time for[PVT1B] 000129 (s)");
    EXPECT_EQ(session.Status().position, log.bytes.size());
}

TEST_F(PlaybackDialogTest, TheReadTimeIsThePlayedFilesAlone) {
    WriteLog(GeneratedLog::Pvt(2300, 100'000, 6, 1000, 120));
    Edit(PlaybackDlg::kDelayEdit)->setText(QStringLiteral("3"));
    Play();
    ASSERT_TRUE(Drain([&] { return session.GetPlaybackState() == PlaybackState::Stopped; }));
    EXPECT_EQ(Edit(PlaybackDlg::kReadTime)->text(), QStringLiteral("Read Time for[PVT1B] 000105 (s)"));
    // A position frame of the receiver's own port reaches the model, not the read time.
    const std::string live =
        BuildFrame("[PVT1B]", {2300, 200'000, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
    constexpr int kReceiverPort = 1;
    // Port 1 stands for the receiver's own port here, so the frame takes the live model path
    // rather than the playback one.
    model.Take("[PVT1B]", kReceiverPort, 0, live.data(), int(live.size()));
    EXPECT_EQ(model.State().fix.gpsTime->millisecondsOfWeek, 200'000);
    EXPECT_EQ(Edit(PlaybackDlg::kReadTime)->text(), QStringLiteral("Read Time for[PVT1B] 000105 (s)"));
}

TEST_F(PlaybackDialogTest, PauseResumeAndForwardOnASmallFileGoesToTheStart) {
    WriteLog(GeneratedLog::Pvt(2300, 100'000, 4, 1000, 100));
    // Keeps the log small enough that the forward step below runs past its end.
    ASSERT_LT(log.bytes.size(), 2048u);
    Play();
    // A second play/pause while playing pauses; forward is enabled and the button still carries an
    // icon.
    dialog->OnPlayPause();
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Paused);
    EXPECT_TRUE(Control<QToolButton>(PlaybackDlg::kForward)->isEnabled());
    EXPECT_FALSE(Control<QToolButton>(PlaybackDlg::kPlayPause)->icon().isNull());
    Control<QSlider>(PlaybackDlg::kSlider)->setValue(100);
    // The slider at 100 puts the position at the file's last byte, and releasing it does not
    // resume a paused playback.
    dialog->OnSliderReleased();
    EXPECT_EQ(session.Status().position, log.bytes.size());
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Paused);
    dialog->OnForward();  // past the end of a file shorter than one read block
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "You are close to the end of the file.  Will start near end of file.");
    // On a file this short the place "near the end" works out to its start, so the position is 0
    // and the whole file is played again.
    EXPECT_EQ(session.Status().position, 0u);
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Playing);  // forward resumes
    ASSERT_TRUE(Drain([&] { return session.GetPlaybackState() == PlaybackState::Stopped; }));
    const std::vector<uint32_t> times = PvtTimes();
    ASSERT_FALSE(times.empty());
    // Playing from 0 reaches the last generated frame, so the final time matches the log's last.
    EXPECT_EQ(times.back(), log.pvts.back().towMs);
}

TEST_F(PlaybackDialogTest, RepeatStartsTheFileAgainAtItsEnd) {
    WriteLog(GeneratedLog::Pvt(2300, 100'000, 3, 1000, 60));
    Control<QCheckBox>(PlaybackDlg::kRepeat)->setChecked(true);
    Play();
    // A second open event means the file was reopened after its end, which is what repeat does;
    // playback stays running throughout.
    ASSERT_TRUE(Drain([&] { return Count(FLEXIO_PLAYBACK_OPENED) >= 2; }));
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Playing);
    EXPECT_TRUE(configurator.Playback().IsPlaybackFileOpen());
    // Stopping closes the file even while repeat is on.
    dialog->StopPlayback();
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Stopped);
    EXPECT_FALSE(configurator.Playback().IsPlaybackFileOpen());
}

TEST_F(PlaybackDialogTest, JumpOpensPausedBehindTheFrameOfTheAskedSecond) {
    // Three hundred frames from 200 s, one a second, end at 499 s, as the end time shows.
    WriteLog(GeneratedLog::Pvt(2300, 200'000, 300, 1000, 0));
    const QStringList& statuses = Record(PlaybackDlg::kScanStatus);
    const QStringList& searches = Record(PlaybackDlg::kSearchStatus);
    Edit(PlaybackDlg::kJumpTime)->setText(QStringLiteral("350"));
    ASSERT_TRUE(Control<QPushButton>(PlaybackDlg::kJump)->isEnabled());
    dialog->OnJumpToTime();
    // Scan is locked while the jump runs, so a second search cannot start over it.
    EXPECT_FALSE(Control<QPushButton>(PlaybackDlg::kScan)->isEnabled());
    ASSERT_TRUE(Drain([&] { return !dialog->IsScanning(); }));
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Paused);
    // 350 s is 150 seconds after the 200 s start, so frame 150; the playback waits at the byte
    // just after that frame, and the first frame played afterwards is 351 s.
    EXPECT_EQ(session.Status().position, log.pvts[150].end);
    EXPECT_EQ(Edit(PlaybackDlg::kReadTime)->text(), QStringLiteral("Read Time for[PVT1B] 000350 (s)"));
    EXPECT_EQ(Edit(PlaybackDlg::kStartTime)->text(), QStringLiteral("GPS Start Time = 2300 : 200"));
    EXPECT_EQ(Edit(PlaybackDlg::kEndTime)->text(), QStringLiteral("GPS End Time = 2300 : 000499"));
    // A jump scans the file for the message's time span first, then searches for the asked second;
    // each phase reports its start and end.
    EXPECT_EQ(statuses, (QStringList{"Scanning [PVT1B] ", "Scan Done", "Jumping [PVT1B]", "Jump Done"}));
    EXPECT_EQ(searches, (QStringList{"Looking for start location ", "Start location found at "}));
    EXPECT_EQ(Edit(PlaybackDlg::kFoundPosition)->text().trimmed().toStdString(),
              std::to_string(log.pvts[150].end));

    SaveWidgetPicture(*dialog, QStringLiteral("dialogs2-playback.png"));

    // Subscribed before resuming, so the first frame after the jump point reaches the probe.
    ASSERT_TRUE(SubscribeToPlaybackFile(configurator, "ALL", probe.Handle()));
    dialog->OnPlayPause();  // resumes from the byte behind the chosen frame
    ASSERT_TRUE(Drain([&] { return PvtTimes().size() >= 2; }));
    dialog->StopPlayback();
    const std::vector<uint32_t> times = PvtTimes();
    EXPECT_EQ(times[0], 351'000u);
    EXPECT_EQ(times[1], 352'000u);
}

TEST_F(PlaybackDialogTest, JumpBeforeTheStartIsToldAndPausesNearTheStart) {
    WriteLog(GeneratedLog::Pvt(2300, 200'000, 300, 1000, 0));
    Edit(PlaybackDlg::kJumpTime)->setText(QStringLiteral("100"));
    dialog->OnJumpToTime();
    ASSERT_TRUE(Drain([&] { return !dialog->IsScanning(); }));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Jump Time entered is before Start Time.  Start Time will be used.");
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Paused);
    // 100 s is before the 200 s start, so the start is used and the position lies before the end
    // of frame 2.
    EXPECT_LT(session.Status().position, log.pvts[2].end);
}

// Each jump's boxes are answered before its playback opens, and what the dialog shows afterwards
// is that jump's, not the one before: no time before the start, the last frame read near the end.
TEST_F(PlaybackDialogTest, EachJumpShowsTheTimeOfWhereItsPlaybackStarts) {
    WriteLog(GeneratedLog::Pvt(2300, 200'000, 300, 1000, 40));
    std::vector<bool> openWhileAsked;
    // Runs just before each box is answered, recording whether a playback was open or running at
    // that moment; both boxes below must see neither.
    prompter.beforeAnswer = [&] {
        openWhileAsked.push_back(configurator.Playback().IsPlaybackFileOpen() ||
                                 session.GetPlaybackState() != PlaybackState::Stopped);
    };
    Jump("350");
    EXPECT_EQ(Edit(PlaybackDlg::kReadTime)->text(), QStringLiteral("Read Time for[PVT1B] 000350 (s)"));
    dialog->StopPlayback();

    Jump("100");
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Paused);
    // The jump before the start pauses at byte 0; no frame has been read yet, so the read time is
    // empty rather than left over from the 350 s jump.
    EXPECT_EQ(session.Status().position, 0u);
    EXPECT_EQ(Edit(PlaybackDlg::kReadTime)->text(), QString());
    EXPECT_EQ(Edit(PlaybackDlg::kScanStatus)->text(), QStringLiteral("Jump Done"));
    dialog->StopPlayback();

    Jump("900");
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Paused);
    EXPECT_GE(session.Status().position, log.pvts[298].end);
    // 900 s is past the 499 s end, so the jump stops at the last full frame before the file's end:
    // frame 298, at 200 + 298 = 498 s, as the read time shows.
    EXPECT_LT(session.Status().position, log.pvts[299].end);
    EXPECT_EQ(Edit(PlaybackDlg::kReadTime)->text(), QStringLiteral("Read Time for[PVT1B] 000498 (s)"));

    // Only the two out-of-range jumps ask; the 350 s one is inside the span and asks nothing.
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[1].text, "Jump Time entered is after End Time.  End Time will be used.");
    EXPECT_EQ(openWhileAsked, (std::vector<bool>{false, false}));
}

TEST_F(PlaybackDialogTest, JumpWhoseFileGoesWhileItsBoxIsOpenEndsWithTheScan) {
    WriteLog(GeneratedLog::Pvt(2300, 200'000, 30, 1000, 40));
    // The log is deleted while the before-start box is open, so the jump then fails to open it and
    // a second box reports that.
    prompter.beforeAnswer = [&] { std::remove(path.c_str()); };
    Jump("100");
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[1].text, "Cannot open input file.");
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Stopped);
    // The scan had finished before the box; the failed jump leaves the search status empty and
    // scan enabled again.
    EXPECT_EQ(Edit(PlaybackDlg::kScanStatus)->text(), QStringLiteral("Scan Done"));
    EXPECT_EQ(Edit(PlaybackDlg::kSearchStatus)->text(), QString());
    EXPECT_TRUE(Control<QPushButton>(PlaybackDlg::kScan)->isEnabled());
}

TEST_F(PlaybackDialogTest, ScanAndJumpForAMessageNotInTheLogShowNoTimes) {
    WriteLog(GeneratedLog::Pvt(2300, 200'000, 30, 1000, 40));
    // The default message scan finds the time frames, so the start time shown before the switch is
    // not empty.
    Scan();
    ASSERT_EQ(Edit(PlaybackDlg::kStartTime)->text(), QStringLiteral("GPS Start Time = 2300 : 200"));
    Control<QRadioButton>(PlaybackDlg::kRadioBinary)->click();
    Edit(PlaybackDlg::kMessageName)->setText(QStringLiteral("HEADING7B"));
    const QStringList& statuses = Record(PlaybackDlg::kScanStatus);

    // A scan for a message absent from the log clears the times the earlier scan showed.
    Scan();
    EXPECT_EQ(Edit(PlaybackDlg::kStartTime)->text(), QString());
    EXPECT_EQ(Edit(PlaybackDlg::kEndTime)->text(), QString());
    Jump("210");
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Stopped);
    EXPECT_FALSE(configurator.Playback().IsPlaybackFileOpen());
    EXPECT_EQ(Edit(PlaybackDlg::kSearchStatus)->text(), QString());
    EXPECT_EQ(Edit(PlaybackDlg::kFoundPosition)->text(), QString());
    SaveWidgetPicture(*dialog, QStringLiteral("dialogs2-playback-absent.png"));

    const std::string absent = "No [HEADING7B] message was found in the log.";
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[0].text, absent);
    EXPECT_EQ(prompter.questions[1].text, absent);
    // The jump scans and finds nothing, so no "Jumping" status follows and no playback is opened.
    EXPECT_EQ(statuses,
              (QStringList{"Scanning [HEADING7B] ", "Scan Done", "Scanning [HEADING7B] ", "Scan Done"}));
    EXPECT_TRUE(Control<QPushButton>(PlaybackDlg::kScan)->isEnabled());
}

TEST_F(PlaybackDialogTest, ScanAndJumpComeBackWhileTheScanThreadIsStillWindingDown) {
    WriteLog(GeneratedLog::Pvt(2300, 200'000, 30, 1000, 40));
    Control<QRadioButton>(PlaybackDlg::kRadioBinary)->click();
    Edit(PlaybackDlg::kMessageName)->setText(QStringLiteral("HEADING7B"));
    Edit(PlaybackDlg::kJumpTime)->setText(QStringLiteral("210"));
    // Each thread is held after its last report (released before the fixture closes the dialog); the
    // dialog must not need it to end.
    HeldWorkerThreads held;
    // The observer sees each worker thread after its last report; the held object is a local, so
    // it is destroyed at the end of the test body, before TearDown resets the dialog.
    dialog->SetWindDownObserver(held.Observer());
    const auto expectScanAndJumpEnabled = [&](const char* after) {
        EXPECT_FALSE(dialog->IsScanning()) << after;
        EXPECT_TRUE(Control<QPushButton>(PlaybackDlg::kScan)->isEnabled()) << after;
        EXPECT_TRUE(Control<QPushButton>(PlaybackDlg::kJump)->isEnabled()) << after;
    };

    Scan();
    // With the scan's thread still held, the dialog already reports no scanning and both buttons
    // are enabled.
    ASSERT_TRUE(held.WaitHeld(1));
    expectScanAndJumpEnabled("the scan");
    // The jump must start while the first thread is still held, so it cannot depend on that
    // thread's end.
    dialog->OnJumpToTime();
    EXPECT_TRUE(dialog->IsScanning()) << "the jump did not start";
    held.Release(1);
    ASSERT_TRUE(Drain([&] { return !dialog->IsScanning(); }));
    ASSERT_TRUE(held.WaitHeld(2));
    expectScanAndJumpEnabled("the jump");
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Stopped);
    const std::string absent = "No [HEADING7B] message was found in the log.";
    ASSERT_EQ(prompter.questions.size(), 2u);
    // Questions are counted from both runs: the scan's "not found" box and then the jump's.
    EXPECT_EQ(prompter.questions[1].text, absent);
}

TEST_F(PlaybackDialogTest, AnotherFileClearsWhatWasFoundInTheLastOne) {
    WriteLog(GeneratedLog::Pvt(2300, 200'000, 30, 1000, 40));
    Jump("210");
    dialog->StopPlayback();
    for (int id : {PlaybackDlg::kScanStatus, PlaybackDlg::kStartTime, PlaybackDlg::kEndTime,
                   PlaybackDlg::kSearchStatus, PlaybackDlg::kFoundPosition, PlaybackDlg::kReadTime})
        ASSERT_FALSE(Edit(id)->text().isEmpty()) << id;

    // The new path names no file; changing the file box alone clears every result field, bytes
    // read included.
    Edit(PlaybackDlg::kFileEdit)->setText(QString::fromStdString(path + ".other"));
    for (int id : {PlaybackDlg::kScanStatus, PlaybackDlg::kStartTime, PlaybackDlg::kEndTime,
                   PlaybackDlg::kSearchStatus, PlaybackDlg::kFoundPosition, PlaybackDlg::kReadTime,
                   PlaybackDlg::kBytesRead})
        EXPECT_EQ(Edit(id)->text(), QString()) << id;
}

struct JumpTextCase {
    const char* text;
    bool enabled;
};

// Each parameter case builds the full fixture, so every text starts on a fresh dialog.
class JumpButtonTest : public PlaybackDialogTest, public ::testing::WithParamInterface<JumpTextCase> {};

TEST_P(JumpButtonTest, EnabledOnlyForASecondOfTheWeek) {
    Edit(PlaybackDlg::kJumpTime)->setText(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(Control<QPushButton>(PlaybackDlg::kJump)->isEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Texts, JumpButtonTest,
                         ::testing::Values(JumpTextCase{"", false}, JumpTextCase{"12a", false},
                                           JumpTextCase{"-5", false}, JumpTextCase{"0", true},
                                           JumpTextCase{"604799", true}, JumpTextCase{"604800", false}));

TEST_F(PlaybackDialogTest, PlayAndJumpAreRefusedWhileTheReceiverPortIsOpen) {
    PtyReceiver receiver;
    ASSERT_TRUE(configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel)
                    .OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
    WriteLog(GeneratedLog::Pvt(2300, 200'000, 10, 1000, 0));
    Edit(PlaybackDlg::kJumpTime)->setText(QStringLiteral("205"));
    dialog->OnPlayPause();
    dialog->OnJumpToTime();
    ASSERT_EQ(prompter.questions.size(), 2u);
    for (const auto& question : prompter.questions)
        EXPECT_EQ(question.text, "Please close the port before running a simulation!");
    // Neither refused action starts a scan or opens the log; TearDown closes the port afterwards.
    EXPECT_FALSE(dialog->IsScanning());
    EXPECT_EQ(session.GetPlaybackState(), PlaybackState::Stopped);
    EXPECT_FALSE(configurator.Playback().IsPlaybackFileOpen());
}

}  // namespace
