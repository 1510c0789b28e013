// Quitting the program while the receiver port is open and its log is running, on the real I/O
// layer and the simulated receiver.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThreadPool>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TessaviewProgram.h"
#include "app/TessaviewSessions.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "platform/MessageRouter.h"
#include "platform/qt/QtMessageRouter.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/CMainFrame.h"
#include "shell/CMessageTab.h"
#include "tests/shell/RecordingView.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/support/InputSubscriptions.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;
constexpr int kBurst = 50;

size_t ThreadCount() {
    return size_t(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

std::string ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CTessaviewAppQuitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The GUI's router, the test's so that it outlives the exit and can be examined.
        ioLayer = std::make_unique<CQZTFlexIOConfigurator>(router, CreateFlexIODevice);
        services.emplace(ReceiverWindowServices{router, ioLayer->Link(), ioLayer->Events(), prompter, model});
        sessions = std::make_unique<TessaviewSessions>(*services, ioLayer->Port(), ioLayer->Log(),
                                                       ioLayer->Playback(), ioLayer->Tap());
        app = std::make_unique<TessaviewProgram>(
            *services, *ioLayer, *sessions,
            std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini"))), nullptr);
    }
    void TearDown() override {
        if (app->GetMainWnd() != nullptr) app->ExitInstance();
        app.reset();
        sessions.reset();
        ioLayer.reset();
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    QtMessageRouter router;
    PtyReceiver receiver;
    // The program's I/O layer, which its owner destroys after the exit.
    std::unique_ptr<CQZTFlexIOConfigurator> ioLayer;
    TestReceiverModel model;
    std::optional<ReceiverWindowServices> services;
    // The program's sessions, which outlive the program object and go before the I/O layer.
    std::unique_ptr<TessaviewSessions> sessions;
    std::unique_ptr<TessaviewProgram> app;
};

}  // namespace

TEST_F(CTessaviewAppQuitTest, QuitWithPortOpenAndLogRunningClosesBothKeepsTheLogAndLeavesNothingBehind) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = app->GetMainWnd();
    ASSERT_NE(frame, nullptr);

    // A shown view on the program's I/O layer, subscribed to the port as the program's views are.
    std::vector<std::string> tabLog;
    auto* view = new RecordingView(*services, &tabLog, "pvt", 2, frame->GetTabHost());
    ASSERT_TRUE(frame->AddView(50112, view));
    view->AddSubscription("[PVT1B]");
    frame->ShowView(50112);
    ASSERT_TRUE(view->IsViewShown());
    const WindowHandle viewHandle = view->GetWindowHandle();

    CQZTFlexIOConfigurator* io = ioLayer.get();
    const size_t threadsBefore = ThreadCount();

    const QString logPath = dir.filePath(QStringLiteral("run.dat"));
    ASSERT_TRUE(io->Channel(kPort).OpenLogFile(logPath.toStdString() + ",0,w,b,ZEPH,0"));
    ASSERT_TRUE(io->Channel(kPort).OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
    // What the logging and connection dialogs tell the frame.
    frame->SetLogFile(logPath);
    frame->SetConnectedPort(QString::fromStdString(receiver.SlavePath()));
    EXPECT_GT(ThreadCount(), threadsBefore) << "the port reads on its own thread";
    // The receiver's stream shared with a client, which the exit lets go.
    std::string shareError;
    ASSERT_TRUE(sessions->Share().Start({}, &shareError)) << shareError;
    ShareTestClient shareClient(sessions->Share().Port());
    ASSERT_TRUE(shareClient.Connected());
    ASSERT_TRUE(PumpUntil([&] { return sessions->Share().Status().clients.size() == 1; }));

    {
        RecordingWindow watcher{router};
        ASSERT_TRUE(SubscribeToSerialInput(*io, "[PVT1B]", watcher.Handle(), kPort));
        receiver.SendBurst("PVT1B", kBurst);
        ASSERT_TRUE(receiver.WaitUntilSent(10000));
        ASSERT_TRUE(PumpUntil([&] { return watcher.packets.size() == size_t(kBurst); }));
    }
    const std::string sent = receiver.SentBytes();
    ASSERT_EQ(sent.size() % kBurst, 0u);
    const size_t frameSize = sent.size() / kBurst;

    // Quit as the program does: the guarded close of the frame, then the exit of the application.
    prompter.QueueAnswer(PromptAnswer::Yes);
    prompter.QueueAnswer(PromptAnswer::Yes);
    frame->close();
    ASSERT_TRUE(PumpUntil([&] { return !frame->isVisible(); }));
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[0].text, "Logging is in progress.\nAre you sure you want to exit?");
    EXPECT_EQ(prompter.questions[1].text,
              "The data communications port is active.\nAre you sure you want to exit?");
    EXPECT_FALSE(io->Channel(kPort).IsLogFileOpen());
    EXPECT_FALSE(io->Channel(kPort).IsSerialInputOpen());
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsPortActive());

    // A hang here ends the test at its time-out.
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(app->GetMainWnd(), nullptr);
    EXPECT_TRUE(app->App().GetLastErrorText().isEmpty());
    EXPECT_EQ(prompter.questions.size(), 2u) << "nothing reported at exit";
    EXPECT_FALSE(sessions->Share().IsRunning());
    EXPECT_TRUE(WaitUntil([&] { return !shareClient.Pump(); })) << "the sharing client is let go";
    // What was shared before the exit is the stream from its start.
    EXPECT_TRUE(sent.starts_with(shareClient.Received()));
    sessions.reset();
    ioLayer.reset();

    // The log is written before any window hears of a packet, so every frame streamed is on disk.
    const std::string logged = ReadFile(logPath);
    EXPECT_EQ(logged.size() % frameSize, 0u) << "whole frames only";
    EXPECT_EQ(logged, sent);

    // The I/O layer's worker and the port's thread have been joined. Qt's own pool (which scales
    // the artwork's images) keeps idle threads for a while; they are let go first.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_LT(ThreadCount(), threadsBefore);

    // No window is left with the router, and nothing waits for one.
    EXPECT_FALSE(router.IsWindow(viewHandle));
    EXPECT_EQ(router.PendingCount(), 0u);
    RecordingWindow last{router};
    for (WindowHandle handle = kNoWindow + 1; handle < last.Handle(); ++handle)
        EXPECT_FALSE(router.IsWindow(handle)) << "window " << handle;
}
