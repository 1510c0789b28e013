// The logging dialog on the real I/O layer with the simulated receiver on a pseudo-terminal: the
// preamble, the bytes of the log, the GPS roll-over, failures told and never claimed, and the
// checks of Start.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "liverinex/LiveRinexWriter.h"
#include "logging/DatedLogFolder.h"
#include "logging/DiskLogFileSystem.h"
#include "logging/LoggingSession.h"
#include "logging/qt/CConfigureLoggingDlg.h"
#include "logging/qt/LoggingPanes.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOMessages.h"
#include "model/ReceiverModelFeed.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/AppState.h"
#include "shell/CMainFrame.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimFaultScript.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/support/FakeLocalClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/RecordingSessionShutdown.h"
#include "widgets/CScrollEdit.h"
#include "tests/support/InputSubscriptions.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;
constexpr const char* kPreamble =
    "[VERSION]\r\n[PRODUCTINFO]\r\n[OUTPUT]START1B,ONCE\r\n[OUTPUT]NAVCONFIG1B,ONCE\r\n[PROFILE]OUTPUT\r\n";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps an offscreen grab when TESSAVIEW_VIEW_PICTURES names a folder.
void SavePicture(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("TESSAVIEW_VIEW_PICTURES");
    if (folder.isEmpty()) return;
    widget.show();
    PumpEvents();
    EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name)));
}

// A "[PVT1B]" with a valid solution at a GPS time.
std::string Pvt(uint16_t week, uint32_t towMs) {
    return BuildFrame("[PVT1B]", {week, towMs, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
}

class LoggingDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini")));
        frame = std::make_unique<CMainFrame>(services, sessions, *store, state);
        ASSERT_TRUE(frame->Create());
        clock.now = {2026, 3, 14, 12, 0, 0};
        new LoggingPanes(*session, *frame, frame.get());
        dialog = std::make_unique<CConfigureLoggingDlg>(services, *session, *frame, frame.get());
        logRoot = fs::path(dir.path().toStdString()) / "logs";
        fs::create_directory(logRoot);
    }
    void TearDown() override {
        if (session) session->RemoveObserver(&rinex);
        dialog.reset();
        configurator.Channel(kPort).CloseSerialInput();
        frame.reset();
    }

    void Connect() {
        // A receiver without a profile listing: the requests that follow "[PROFILE_END]" come only
        // where a test sends one.
        receiver.Protocol().SetFaultScript(SimFaultScript().OnCommand("PROFILE", SimFaultRule{}));
        ASSERT_TRUE(
            configurator.Channel(kPort).OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
        router.Router().Drain();
        ASSERT_TRUE(SubscribeToSerialInput(configurator, "ALL", probe.Handle(), kPort));
    }
    template <typename Widget>
    Widget* Control(int id) const {
        return qobject_cast<Widget*>(dialog->Control(id));
    }
    // Fills the edits and chooses a roll-over: 0 none, 1 GPS midnight, 2 local time.
    void Prepare(const QString& name, int rollover) {
        Control<QLineEdit>(CConfigureLoggingDlg::kNameEdit)->setText(name);
        Control<QLineEdit>(CConfigureLoggingDlg::kDirectoryEdit)
            ->setText(QString::fromStdString(logRoot.string()));
        Control<QCheckBox>(CConfigureLoggingDlg::kRollover)->setChecked(rollover != 0);
        Control<QRadioButton>(rollover == 2 ? CConfigureLoggingDlg::kRadioLocalTime
                                            : CConfigureLoggingDlg::kRadioGpsTime)
            ->setChecked(true);
    }
    void Tick() { timer.Fire(); }
    // The receiver sends bytes; returns once every packet they make has passed the log.
    void SendAndDeliver(const std::string& bytes) {
        const size_t syncs = Syncs();
        receiver.Send(bytes + "[SYNC]\r\n");
        ASSERT_TRUE(receiver.WaitUntilSent(10000));
        ASSERT_TRUE(router.DrainUntil([&] { return Syncs() > syncs; }));
        PumpEvents();
    }
    size_t Syncs() const {
        size_t count = 0;
        for (const auto& packet : probe.packets) count += packet.name == "[SYNC]";
        return count;
    }
    // The replies to what the program sent, all of them passed through the log.
    void AwaitReceived(const std::string& text) {
        ASSERT_TRUE(receiver.Protocol().WaitForReceived(text.size(), 5000));
        SendAndDeliver("");
    }
    QString DialogLog() const { return Control<CScrollEdit>(CConfigureLoggingDlg::kLogEdit)->toPlainText(); }
    // Stop and the three countdown ticks.
    void StopAndClose() {
        dialog->StopLogging();
        for (int i = 0; i < 3; ++i) Tick();
        ASSERT_TRUE(Control<QPushButton>(CConfigureLoggingDlg::kStart)->isEnabled());
    }

    QTemporaryDir dir;
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    std::unique_ptr<QtProfileStore> store;
    AppState state;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    LogFileDevice& receiverLog = configurator.Log();
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    FakeLocalClock clock;
    DiskLogFileSystem files;
    FakeRepeatingTimer timer;
    std::unique_ptr<LoggingSession> session =
        std::make_unique<LoggingSession>(services, receiverLog, files, timer, clock);
    RecordingSessionShutdown sessions;
    PtyReceiver receiver;
    RecordingWindow probe{router};
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CConfigureLoggingDlg> dialog;
    fs::path logRoot;
    // The program's live RINEX, following the run as the program's sessions make it.
    LiveRinexWriter rinex{router};
};

TEST_F(LoggingDialogTest, LogHoldsThePreambleRepliesAndEveryByteTheReceiverSent) {
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 0);
    dialog->show();
    dialog->OnStart();
    const fs::path file = logRoot / "RUN.DAT";
    EXPECT_EQ(dialog->CurrentFile(), file);
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_EQ(state.GetLogFile(), file.string());
    EXPECT_FALSE(dialog->isVisible());  // "Close this window when logging begins"

    AwaitReceived(kPreamble);
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), kPreamble);
    SendAndDeliver(Pvt(2300, 3'600'000) + "$GPGGA,unframed text\r\n" + Pvt(2300, 3'601'000));
    StopAndClose();
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_TRUE(dialog->CurrentFile().empty());
    EXPECT_EQ(ReadFile(file), receiver.SentBytes());
}

TEST_F(LoggingDialogTest, PingFollowsThePreambleAfterFiveSecondsEvenAcrossMidnight) {
    Connect();
    clock.now = {2026, 3, 14, 23, 59, 57};
    Prepare(QStringLiteral("RUN.DAT"), 1);
    dialog->OnStart();
    Tick();  // no PVT yet: the first folder is named by the local date
    EXPECT_EQ(dialog->CurrentFile(), logRoot / "260314" / "RUN.DAT");
    AwaitReceived(kPreamble);
    clock.now = {2026, 3, 15, 0, 0, 1};
    Tick();
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), kPreamble);
    clock.now = {2026, 3, 15, 0, 0, 2};
    Tick();
    AwaitReceived(std::string(kPreamble) + "[PING]\r\n");
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), std::string(kPreamble) + "[PING]\r\n");
    StopAndClose();
}

TEST_F(LoggingDialogTest, GpsMidnightRollOverLosesNoByteAndHappensOnce) {
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 1);
    dialog->OnStart();
    Tick();
    const fs::path first = dialog->CurrentFile();
    AwaitReceived(kPreamble);

    // Week 2300, Saturday 23:59:57 to Sunday 00:00:02, both PVT messages every epoch.
    const uint32_t saturdayEnd = 7 * 86'400'000u;
    std::string stream;
    for (int second = -3; second < 3; ++second) {
        const uint16_t week = second < 0 ? 2300 : 2301;
        const uint32_t tow = second < 0 ? saturdayEnd + second * 1000 : uint32_t(second) * 1000;
        stream = Pvt(week, tow) +
                 BuildFrame("[PVT2B]", {week, tow, 0, 1}, PvtFullPayload(SamplePvtFullValues())) +
                 "[OK]filler\r\n";
        SendAndDeliver(stream);
    }
    const std::string nextFolder = DatedLogFolder::ForGpsTime(int64_t(2301) * kGpsMsPerWeek);
    const fs::path second = logRoot / nextFolder / "RUN.DAT";
    EXPECT_EQ(dialog->CurrentFile(), second);
    EXPECT_EQ(state.GetLogFile(), second.string());
    AwaitReceived(std::string(kPreamble) + kPreamble);
    SavePicture(*dialog, QStringLiteral("dialogs2-logging.png"));
    StopAndClose();

    EXPECT_EQ(ReadFile(first) + ReadFile(second), receiver.SentBytes());
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(logRoot / nextFolder)) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1u);  // one roll-over: no RUN(1).DAT
}

TEST_F(LoggingDialogTest, FailedSwitchKeepsTheCurrentFileAndTellsTheUser) {
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 1);
    dialog->OnStart();
    Tick();
    const fs::path first = dialog->CurrentFile();
    // A plain file where the next day's folder would go: nothing can be made in it.
    const std::string nextFolder = DatedLogFolder::ForGpsTime(int64_t(2301) * kGpsMsPerWeek);
    std::ofstream(logRoot / nextFolder) << "x";
    SendAndDeliver(Pvt(2300, 7 * 86'400'000u - 2000) + Pvt(2300, 7 * 86'400'000u - 1000) + Pvt(2301, 0));
    EXPECT_EQ(dialog->CurrentFile(), first);
    EXPECT_EQ(state.GetLogFile(), first.string());
    ASSERT_FALSE(prompter.questions.empty());
    EXPECT_NE(prompter.questions.back().text.find("Logging continues in " + first.string()),
              std::string::npos);
    EXPECT_TRUE(DialogLog().contains(QString::fromStdString("Logging continues in " + first.string())));
    SendAndDeliver("[OK]after the failed switch\r\n");
    StopAndClose();
    EXPECT_EQ(ReadFile(first), receiver.SentBytes());
}

TEST_F(LoggingDialogTest, FaultsFoundWhileABoxIsUpAreToldInOneBoxAfterIt) {
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 1);
    dialog->OnStart();
    Tick();
    const fs::path first = dialog->CurrentFile();
    const std::string nextFolder = DatedLogFolder::ForGpsTime(int64_t(2301) * kGpsMsPerWeek);
    std::ofstream(logRoot / nextFolder) << "x";
    // While the box of the failed switch is up, the log file fails too; the box runs the event
    // loop, as a real one does.
    int boxesUp = 0;
    int mostBoxesUp = 0;
    prompter.beforeAnswer = [&] {
        mostBoxesUp = std::max(mostBoxesUp, ++boxesUp);
        if (prompter.questions.size() == 1) {
            auto info = std::make_unique<FlexIOConnectionInfo>();
            info->text = "disk full";
            WindowMessage failed{WM_FLEXIO_CONNECTION, 0, FLEXIO_LOG_FAILED, std::move(info)};
            session->OnWindowMessage(failed);
            PumpFor(std::chrono::milliseconds(300));
        }
        --boxesUp;
    };
    SendAndDeliver(Pvt(2300, 7 * 86'400'000u - 2000) + Pvt(2300, 7 * 86'400'000u - 1000) + Pvt(2301, 0));
    ASSERT_TRUE(PumpUntil([&] { return prompter.questions.size() >= 2; }));
    EXPECT_EQ(mostBoxesUp, 1);
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_NE(prompter.questions[0].text.find("Logging continues in " + first.string()), std::string::npos);
    const std::string stopped = "Logging stopped: " + first.string() + " cannot be written (disk full)";
    EXPECT_EQ(prompter.questions[1].text, stopped);
    EXPECT_TRUE(DialogLog().contains(QString::fromStdString(stopped)));
    EXPECT_FALSE(dialog->IsLoggingActive());
}

TEST_F(LoggingDialogTest, GpsRunFileHoldsTheEpochThatNamedItsFolderFromTheFirstByteAfterStart) {
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 1);
    dialog->OnStart();
    // The first epoch: its measurements, then the position that names the folder.
    const uint32_t towMs = 3'600'000;
    SendAndDeliver(BuildFrame("[MEAS1B]", {2300, towMs, 0, 1}, "measurements of the first epoch") +
                   Pvt(2300, towMs));
    const fs::path file = logRoot / DatedLogFolder::ForGpsTime(2300 * kGpsMsPerWeek + towMs) / "RUN.DAT";
    ASSERT_EQ(dialog->CurrentFile(), file);
    AwaitReceived(kPreamble);
    SendAndDeliver(BuildFrame("[MEAS1B]", {2300, towMs + 1000, 0, 1}, "the next epoch") +
                   Pvt(2300, towMs + 1000));
    StopAndClose();
    EXPECT_EQ(ReadFile(file), receiver.SentBytes());
}

// A GPS-midnight run holds what arrives from Start until the first PVT names its folder: the
// receiver is asked for its version and product information at Start, so the file begins with the
// replies and the first epoch follows them.
TEST_F(LoggingDialogTest, GpsRunFileBeginsWithTheVersionAndProductInformation) {
    auto ioBoard = std::make_shared<SimIoBoard>(SharedSteadyClock());  // answers "[PRODUCTINFO]"
    SimIoBoard::Install(receiver.Protocol(), ioBoard);
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 1);
    dialog->OnStart();
    EXPECT_TRUE(dialog->CurrentFile().empty());  // no folder named yet
    AwaitReceived(kPreamble);
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), kPreamble);
    const uint32_t towMs = 3'600'000;
    const std::string epoch = BuildFrame("[MEAS1B]", {2300, towMs, 0, 1}, "measurements of the first epoch");
    SendAndDeliver(epoch + Pvt(2300, towMs));
    const fs::path file = logRoot / DatedLogFolder::ForGpsTime(2300 * kGpsMsPerWeek + towMs) / "RUN.DAT";
    ASSERT_EQ(dialog->CurrentFile(), file);
    // The file opened: the preamble is not asked for a second time.
    SendAndDeliver("");
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), kPreamble);
    StopAndClose();

    const std::string log = ReadFile(file);
    EXPECT_EQ(log, receiver.SentBytes());
    EXPECT_EQ(log.rfind("[VERSION]", 0), 0u) << log.substr(0, 80);
    const size_t product = log.find("[PRODUCTINFO]VERIDON,12345\r\n");
    EXPECT_NE(product, std::string::npos);
    EXPECT_LT(product, log.find(epoch));
}

TEST_F(LoggingDialogTest, RunEndedWhileWaitingForTheFirstFolderLeavesNothingHeld) {
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 1);
    dialog->OnStart();
    AwaitReceived(kPreamble);  // its replies, too, are held for the first file
    SendAndDeliver("[OK]while the run waited\r\n");
    // The run is the session's: it goes on without the dialog, and ends with the session.
    dialog.reset();
    EXPECT_TRUE(session->IsRunning());
    frame.reset();
    session.reset();
    // A log opened afterwards starts with what comes after it.
    const fs::path file = logRoot / "LATER.DAT";
    ASSERT_TRUE(configurator.Channel(kPort).OpenLogFile(file.string() + ",0,w,b,ZEPH,0"));
    SendAndDeliver("[OK]after\r\n");
    ASSERT_TRUE(configurator.Channel(kPort).CloseLogFile());
    EXPECT_EQ(ReadFile(file), "[OK]after\r\n[SYNC]\r\n");
}

TEST_F(LoggingDialogTest, ReceivedBytesReachTheDiskWhileTheRunGoesOn) {
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 0);
    dialog->OnStart();
    const fs::path file = logRoot / "RUN.DAT";
    AwaitReceived(kPreamble);
    // A slow stream: a position now and then, far less than any write buffer holds.
    for (uint32_t second = 0; second < 3; ++second) {
        SendAndDeliver(Pvt(2300, 3'600'000 + second * 1000));
        // Read through a second open of the file, as another program (or what is left after a
        // crash) would see it.
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(file) == receiver.SentBytes(); })) << "epoch " << second;
        EXPECT_TRUE(dialog->IsLoggingActive());
    }
    StopAndClose();
}

// A first file that cannot be made ends the run in every mode, with a box and nothing claimed.
struct FirstFileFailureCase {
    const char* title;
    int rollover;       // 0 none, 1 GPS midnight, 2 local time
    bool namedByPvt;    // GPS midnight: the first PVT names the folder, else the first tick
    const char* block;  // what cannot be made below the log folder; "" for the PVT's date folder
    const char* box;    // the box, before the path of what was blocked
    const char* after;  // after that path: a full stop, and the system's reason when the open gave one
};

class LoggingFirstFileFailureTest : public LoggingDialogTest,
                                    public ::testing::WithParamInterface<FirstFileFailureCase> {};

TEST_P(LoggingFirstFileFailureTest, EndsTheRunWithABox) {
    const FirstFileFailureCase& c = GetParam();
    const uint32_t towMs = 3'600'000;
    const std::string blocked = *c.block ? c.block : DatedLogFolder::ForGpsTime(2300 * kGpsMsPerWeek + towMs);
    // A link to nowhere: neither a folder nor a file can be made in its place.
    fs::create_symlink(logRoot / "missing" / "target", logRoot / blocked);
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), c.rollover);
    dialog->OnStart();
    if (c.rollover == 1) {
        EXPECT_TRUE(prompter.questions.empty());  // waiting for the first folder
        if (c.namedByPvt) {
            SendAndDeliver(Pvt(2300, towMs));
        } else {
            Tick();
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return !prompter.questions.empty(); }));
    EXPECT_EQ(prompter.questions[0].text, c.box + (logRoot / blocked).string() + c.after);
    EXPECT_TRUE(Control<QPushButton>(CConfigureLoggingDlg::kStart)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(CConfigureLoggingDlg::kStop)->isEnabled());
    EXPECT_FALSE(timer.IsActive());
    EXPECT_FALSE(dialog->IsLoggingActive());
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_TRUE(dialog->CurrentFile().empty());
    SavePicture(*dialog, QStringLiteral("logging-first-file-failed-%1.png").arg(QLatin1String(c.title)));

    // Ended: later positions, ticks and profile ends try nothing, write nothing and ask for nothing
    // beyond the preamble that a GPS run sent at Start.
    const std::string asked = c.rollover == 1 ? kPreamble : "";
    AwaitReceived(asked);
    const QString log = DialogLog();
    SendAndDeliver(Pvt(2300, towMs + 1000) + "[PROFILE_END]\r\n");
    Tick();
    PumpEvents();
    EXPECT_EQ(DialogLog(), log);
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), asked);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LoggingFirstFileFailureTest,
    ::testing::Values(FirstFileFailureCase{"NoRollover", 0, false, "RUN.DAT", "Unable to open file ",
                                           ". (No such file or directory)"},
                      FirstFileFailureCase{"GpsFolderOfTheFirstPvt", 1, true, "", "Could not create folder ", "."},
                      FirstFileFailureCase{"GpsFolderOfTheFirstTick", 1, false, "260314",
                                           "Could not create folder ", "."},
                      FirstFileFailureCase{"LocalTime", 2, false, "260314", "Could not create folder ", "."}),
    [](const ::testing::TestParamInfo<FirstFileFailureCase>& info) { return std::string(info.param.title); });

TEST_F(LoggingDialogTest, LogOnAFullFileSystemIsReportedAndNothingIsClaimed) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const fs::path small = logRoot / "small";
    fs::create_directory(small);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "tmpfs not available";
    struct Unmount {
        fs::path path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 0);
    Control<QLineEdit>(CConfigureLoggingDlg::kDirectoryEdit)->setText(QString::fromStdString(small.string()));
    dialog->OnStart();
    ASSERT_TRUE(MainFrameTestProbe(*frame).IsLogging());
    AwaitReceived(kPreamble);
    // Far more than the file system holds.
    std::string burst;
    for (uint32_t i = 0; i < 2000; ++i) burst += Pvt(2300, i * 1000);
    receiver.Send(burst);
    const bool reported = router.DrainUntil([&] {
        PumpEvents();
        return !dialog->IsLoggingActive();
    });
    PumpEvents();
    EXPECT_TRUE(reported);
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_TRUE(Control<QPushButton>(CConfigureLoggingDlg::kStart)->isEnabled());
    ASSERT_FALSE(prompter.questions.empty());
    EXPECT_NE(prompter.questions.back().text.find("Logging stopped"), std::string::npos);
    dialog.reset();
}

TEST_F(LoggingDialogTest, StartEndedByAnswerSubscribesNothing) {
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 0);
    Control<QLineEdit>(CConfigureLoggingDlg::kDirectoryEdit)
        ->setText(QString::fromStdString((logRoot / "missing").string()));
    prompter.QueueAnswer(PromptAnswer::No);  // do not create it
    dialog->OnStart();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text.rfind("Unable to Locate Path Name", 0), 0u);
    // A late "[PROFILE_END]" must not make the idle dialog ask for anything.
    SendAndDeliver("[PROFILE_END]\r\n");
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), "");
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_TRUE(Control<QPushButton>(CConfigureLoggingDlg::kStart)->isEnabled());
}

TEST_F(LoggingDialogTest, ProfileEndDuringARunAsksForAlmanacAndEphemerides) {
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 0);
    dialog->OnStart();
    AwaitReceived(kPreamble);
    SendAndDeliver("[PROFILE_END]\r\n");
    const std::string expected = std::string(kPreamble) + "[OUTPUT]ALM1B,ONCE\r\n[OUTPUT]EPHEM1B,ONCE\r\n";
    AwaitReceived(expected);
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), expected);
    StopAndClose();
}

struct NameCase {
    const char* typed;
    PromptAnswer answer;    // to the ".DAT" question, when it is asked
    const char* nameAfter;  // the name edit after Start
    const char* file;       // the file written
    bool asked;
};

class LoggingNameTest : public LoggingDialogTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LoggingNameTest, DatQuestion) {
    const NameCase& c = GetParam();
    Prepare(QString::fromLatin1(c.typed), 0);
    prompter.QueueAnswer(c.answer);
    dialog->OnStart();
    EXPECT_EQ(prompter.questions.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(Control<QLineEdit>(CConfigureLoggingDlg::kNameEdit)->text().toStdString(), c.nameAfter);
    // Whichever the answer, the start goes on and logs.
    EXPECT_EQ(dialog->CurrentFile(), logRoot / c.file);
    EXPECT_TRUE(fs::is_regular_file(logRoot / c.file));
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsLogging());
    StopAndClose();
}

INSTANTIATE_TEST_SUITE_P(
    Names, LoggingNameTest,
    ::testing::Values(NameCase{"log", PromptAnswer::Yes, "LOG.DAT", "LOG.DAT", true},
                      NameCase{"log", PromptAnswer::No, "log", "log", true},
                      NameCase{"a.dat.txt", PromptAnswer::No, "a.dat.txt", "a.dat.txt", false},
                      NameCase{"a,b.DAT", PromptAnswer::No, "a,b.DAT", "a,b.DAT", false}));

TEST_F(LoggingDialogTest, RelativeDirectoryIsAskedAboutAndNeverChangesTheCurrentFolder) {
    const fs::path before = fs::current_path();
    Prepare(QStringLiteral("RUN.DAT"), 2);
    Control<QLineEdit>(CConfigureLoggingDlg::kDirectoryEdit)->setText(QStringLiteral("relative-logs"));
    prompter.QueueAnswer(PromptAnswer::No);
    dialog->OnStart();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text.rfind("Path Name relative-logs specifies a subdirectory", 0), 0u);
    EXPECT_TRUE(dialog->CurrentFile().empty());
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(LoggingDialogTest, LocalRollOverAtTheChosenSecondCrossedBetweenTicks) {
    Prepare(QStringLiteral("RUN.DAT"), 2);
    dialog->OnStart();  // local midnight, no port open: the file opens, the preamble is not sent
    EXPECT_EQ(dialog->CurrentFile(), logRoot / "260314" / "RUN.DAT");
    clock.now = {2026, 3, 14, 23, 59, 59};
    Tick();
    EXPECT_EQ(dialog->CurrentFile(), logRoot / "260314" / "RUN.DAT");
    clock.now = {2026, 3, 15, 0, 0, 2};  // the ticks skipped 00:00:00
    Tick();
    EXPECT_EQ(dialog->CurrentFile(), logRoot / "260315" / "RUN.DAT");
    Tick();
    EXPECT_EQ(dialog->CurrentFile(), logRoot / "260315" / "RUN.DAT");
    StopAndClose();
}

// The process never enters a folder; the log says where the run would have, and that it could not
// when the chosen directory has gone.
TEST_F(LoggingDialogTest, RollOverLogsTheFolderItUsesAndAChosenDirectoryThatHasGone) {
    Prepare(QStringLiteral("RUN.DAT"), 2);
    dialog->OnStart();
    const fs::path first = logRoot / "260314" / "RUN.DAT";
    ASSERT_EQ(dialog->CurrentFile(), first);
    EXPECT_TRUE(DialogLog().contains(
        QString::fromStdString("Setting current directory to " + (logRoot / "260314").string())));
    EXPECT_EQ(fs::current_path().string().find(logRoot.string()), std::string::npos);

    fs::rename(logRoot, logRoot.string() + "-moved");
    clock.now = {2026, 3, 15, 0, 0, 0};
    Tick();
    ASSERT_TRUE(PumpUntil([&] { return !prompter.questions.empty(); }));
    EXPECT_TRUE(DialogLog().contains(
        QString::fromStdString("Unable to set current directory to " + logRoot.string())));
    EXPECT_FALSE(DialogLog().contains(
        QString::fromStdString("Setting current directory to " + (logRoot / "260315").string())));
    EXPECT_EQ(prompter.questions[0].text, "Logging continues in " + first.string());
    EXPECT_EQ(dialog->CurrentFile(), first);
    EXPECT_FALSE(fs::exists(logRoot));
    SavePicture(*dialog, QStringLiteral("logging-directory-gone.png"));
    StopAndClose();
}

TEST_F(LoggingDialogTest, SecondStopDuringTheCountdownIsRefusedWithABox) {
    Prepare(QStringLiteral("RUN.DAT"), 0);
    dialog->OnStart();
    dialog->StopLogging();
    dialog->StopLogging();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Logging Is Shutting Down - Please Wait a Few Moments...");
    Tick();
    Tick();
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsLogging());  // two waiting ticks
    Tick();
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
}

TEST_F(LoggingDialogTest, AlsoWriteRinexIsKeptInTheProfileAndWritesTheRunsRinexBesideTheLog) {
    EXPECT_FALSE(Control<QCheckBox>(CConfigureLoggingDlg::kAlsoRinex)->isVisibleTo(dialog.get()));
    session->AddObserver(&rinex);
    dialog->AttachLiveRinex(rinex, *store);
    QCheckBox* alsoRinex = Control<QCheckBox>(CConfigureLoggingDlg::kAlsoRinex);
    ASSERT_TRUE(alsoRinex->isVisibleTo(dialog.get()));
    EXPECT_FALSE(alsoRinex->isChecked());
    alsoRinex->setChecked(true);
    Control<QCheckBox>(CConfigureLoggingDlg::kRinexCompact)->setChecked(true);

    std::string error;
    const std::string fixture = (logRoot / "fixture.log").string();
    ASSERT_TRUE(WriteFixtureLogFile(fixture, {}, &error)) << error;
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 0);
    dialog->OnStart();
    EXPECT_FALSE(alsoRinex->isEnabled());
    SendAndDeliver(ReadFile(fixture));
    StopAndClose();
    EXPECT_TRUE(alsoRinex->isEnabled());
    const std::string written =
        "RINEX 3.05 of " + (logRoot / "RUN.DAT").string() + " written into " + logRoot.string();
    ASSERT_TRUE(router.DrainUntil([&] { return DialogLog().contains(QString::fromStdString(written)); }))
        << DialogLog().toStdString();
    EXPECT_TRUE(fs::exists(logRoot / "RUN_00XXX_R_20050920000_01H_30S_MO.crx"));
    EXPECT_TRUE(fs::exists(logRoot / "RUN_00XXX_R_20050920000_01H_MN.rnx"));
    EXPECT_TRUE(prompter.questions.empty());

    // Kept in the profile: a window made later shows the same choice.
    EXPECT_EQ(store->GetInt("LiveRinex", "Write", 0), 1);
    EXPECT_EQ(store->GetInt("LiveRinex", "Compact", 0), 1);
    EXPECT_EQ(store->GetInt("LiveRinex", "Gzip", 1), 0);
    CConfigureLoggingDlg later(services, *session, *frame, frame.get());
    later.AttachLiveRinex(rinex, *store);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(later.Control(CConfigureLoggingDlg::kAlsoRinex))->isChecked());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(later.Control(CConfigureLoggingDlg::kRinexCompact))->isChecked());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(later.Control(CConfigureLoggingDlg::kRinexGzip))->isChecked());
}

TEST_F(LoggingDialogTest, RinexThatCannotBeWrittenIsToldInTheLogAndABox) {
    session->AddObserver(&rinex);
    dialog->AttachLiveRinex(rinex, *store);
    Control<QCheckBox>(CConfigureLoggingDlg::kAlsoRinex)->setChecked(true);
    Connect();
    Prepare(QStringLiteral("RUN.DAT"), 0);
    dialog->OnStart();
    SendAndDeliver(Pvt(2300, 3'600'000));  // a log with no measurement at all
    StopAndClose();
    const std::string refused = "RINEX 3.05 of " + (logRoot / "RUN.DAT").string() + " not written: ";
    ASSERT_TRUE(PumpUntil([&] {
        router.Router().Drain();
        return !prompter.questions.empty();
    })) << DialogLog().toStdString();
    EXPECT_TRUE(DialogLog().contains(QString::fromStdString(refused))) << DialogLog().toStdString();
    EXPECT_EQ(prompter.questions[0].text.rfind(refused, 0), 0u) << prompter.questions[0].text;
    EXPECT_TRUE(fs::exists(logRoot / "RUN.DAT"));
}

}  // namespace
