/*
 * Tests CLoaderProgressDlg against a LoaderSession built from a FakeRepeatingTimer, a
 * FakeLocalClock and a real port on a pseudo-terminal receiver. The session is given runs that
 * only record what they are asked. The fixture's dialog gets a factory that builds a RecordingRun,
 * which keeps the LoaderHost it receives; Host() shows the dialog and pumps once so that host
 * exists. Replies pass through a ScopedQueueRouter, so tests drain it, pumping Qt events on each
 * step, until a condition holds. Covered are when the run starts, how a preparation's result
 * returns, cancel routing, the timer, keyword subscriptions, the log, and a window closed mid-run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>
#include <thread>

#include "connection/ReceiverPortSettings.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/ReceiverLoaderPort.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "platform/Event.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FakeLocalClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/HeldWorkerThreads.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// What a run that only records was asked by its session, and the host the session gave it.
struct RunRecord {
    // Set when the session builds the run; null means the dialog has not started one.
    LoaderHost* host = nullptr;
    int starts = 0;
    int cancels = 0;
    int ticks = 0;
    // Each packet as name, a bar, then the payload bytes.
    std::vector<std::string> packets;
};

class RecordingRun : public LoaderRun {
  public:
    RecordingRun(RunRecord& record, LoaderHost& host) : record_(record) { record_.host = &host; }

    void Start() override { ++record_.starts; }
    void Cancel() override { ++record_.cancels; }
    void OnTimer() override { ++record_.ticks; }
    void OnPacket(const std::string& name, const uint8_t* data, size_t size) override {
        // For example, a [PING] packet carrying "[PING]1\r\n" is recorded as "[PING]|[PING]1\r\n".
        record_.packets.push_back(name + "|" + std::string(reinterpret_cast<const char*>(data), size));
    }

  private:
    RunRecord& record_;
};

// Where a run's preparation ran and how its result came back.
struct PreparationRecord {
    std::thread::id preparedOn;
    std::thread::id handedOverOn;
    bool handedOverBeforeStart = false;
};

class PreparedRun : public RecordingRun {
  public:
    PreparedRun(RunRecord& record, LoaderHost& host, PreparationRecord& preparation)
        : RecordingRun(record, host), preparation_(preparation) {}

    // The outer function runs on the window's worker and records that thread. The function it
    // returns is what the session later calls on the UI thread, and that call records its own
    // thread.
    LoaderPreparation Preparation() override {
        return [this](const Event&) {
            preparation_.preparedOn = std::this_thread::get_id();
            return std::function<void()>([this] { preparation_.handedOverOn = std::this_thread::get_id(); });
        };
    }
    void Start() override {
        // True only if the handover function ran before Start.
        preparation_.handedOverBeforeStart = preparation_.handedOverOn != std::thread::id();
        RecordingRun::Start();
    }

  private:
    PreparationRecord& preparation_;
};

class LoaderProgressDlgTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(configurator.Port().OpenSerialInput(Config(), true)); }
    std::string Config() const { return receiver.SlavePath() + ",115200,N,ZEPH,0,0"; }
    // Each drain step also pumps Qt events, so both queued router work and widget events move on.
    bool DrainUntil(const std::function<bool()>& done) {
        return router.DrainUntil(
            [&] {
                PumpEvents();
                return done();
            });
    }
    // Asks the receiver for its port and waits until the window has passed on count packets.
    bool PingAndWait(size_t count) {
        // The receiver answers each [PING], and the window passes the reply on as a packet only
        // while [PING] is subscribed.
        Host().SendCommand("[PING]\r\n");
        return DrainUntil([&] { return run.packets.size() >= count; });
    }
    std::unique_ptr<CLoaderProgressDlg> MakeDialog(RunRecord& record) {
        return std::make_unique<CLoaderProgressDlg>(
            services, session,
            [&record](LoaderHost& host) { return std::make_unique<RecordingRun>(record, host); }, nullptr);
    }
    // The dialog's run, started once the dialog is on screen.
    LoaderHost& Host() {
        // Shows the dialog only on the first call, so later calls reuse the recorded host.
        if (run.host == nullptr) {
            dialog->show();
            PumpEvents();
        }
        EXPECT_NE(run.host, nullptr);
        return *run.host;
    }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    PtyReceiver receiver{"1"};
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    ReceiverPortSettings receiverPort;
    ReceiverLoaderPort loaderPort{services, configurator.Port(), receiverPort.baudRate};
    FakeRepeatingTimer timer;
    FakeLocalClock localClock;
    LoaderSession session{loaderPort, timer, router, localClock};
    RunRecord run;
    // Declared after the session and run it refers to, so both exist when the dialog is built.
    std::unique_ptr<CLoaderProgressDlg> dialog = MakeDialog(run);
};

TEST_F(LoaderProgressDlgTest, TheEngineStartsOnceFromTheEventLoopAfterTheFirstShow) {
    EXPECT_EQ(dialog->windowTitle(), "Progress");
    dialog->show();
    EXPECT_EQ(run.starts, 0);
    // The start is posted to the event loop, so show alone leaves starts at 0. A later hide and
    // show starts nothing new.
    PumpEvents();
    EXPECT_EQ(run.starts, 1);
    dialog->hide();
    dialog->show();
    PumpEvents();
    EXPECT_EQ(run.starts, 1);
}

// The preparation runs on the window's worker; its result comes back on the UI thread with the
// worker's last report, and the run starts right after it, while the worker's thread may still
// be winding down.
TEST_F(LoaderProgressDlgTest, ThePreparationRunsOnTheWorkerAndTheRunStartsWithItsLastReport) {
    RunRecord preparedRun;
    PreparationRecord preparation;
    dialog.reset();
    CLoaderProgressDlg withPreparation(
        services, session,
        [&](LoaderHost& host) { return std::make_unique<PreparedRun>(preparedRun, host, preparation); },
        nullptr);
    HeldWorkerThreads held;  // released before the session's worker joins
    session.SetWindDownObserver(held.Observer());
    withPreparation.show();
    PumpEvents();
    // The worker is parked while winding down, so the run must start without that thread having
    // ended.
    ASSERT_TRUE(held.WaitHeld(1));
    ASSERT_TRUE(DrainUntil([&] { return preparedRun.starts == 1; }));
    EXPECT_NE(preparation.preparedOn, std::thread::id());
    EXPECT_NE(preparation.preparedOn, std::this_thread::get_id());
    EXPECT_EQ(preparation.handedOverOn, std::this_thread::get_id());
    EXPECT_TRUE(preparation.handedOverBeforeStart);
    // Once the worker finishes, nothing starts again.
    held.Release(1);
    PumpEvents();
    EXPECT_EQ(preparedRun.starts, 1);
}

TEST_F(LoaderProgressDlgTest, TheGivenReplyKeywordsAreListedBeforeTheRunStarts) {
    dialog.reset();
    CLoaderProgressDlg withKeywords(
        services, session, [&](LoaderHost& host) { return std::make_unique<RecordingRun>(run, host); },
        nullptr, {"[PING]"});
    withKeywords.show();
    PumpEvents();
    // The run lists nothing itself.
    ASSERT_TRUE(PingAndWait(1));
    EXPECT_EQ(run.packets[0], "[PING]|[PING]1\r\n");
}

TEST_F(LoaderProgressDlgTest, CancelButtonAndEscapeGoToTheEngineAndLeaveTheWindowOpen) {
    dialog->show();
    PumpEvents();
    qobject_cast<QPushButton*>(dialog->Control(CConfigureBaseDlg::kCloseButtonId))->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &escape);
    // The Close button and Escape each reach the run's Cancel, giving two cancels, and neither
    // closes the window.
    EXPECT_EQ(run.cancels, 2);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LoaderProgressDlgTest, TheEnginesTimerIsTheSessionsTimer) {
    Host().SetTimer(100);
    EXPECT_TRUE(timer.IsActive());
    EXPECT_EQ(timer.PeriodMs(), 100);
    timer.Fire();
    timer.Fire();
    EXPECT_EQ(run.ticks, 2);
    Host().SetTimer(0);
    EXPECT_FALSE(timer.IsActive());
    // Fire returns false once SetTimer(0) has stopped the timer, and no tick reaches the run.
    EXPECT_FALSE(timer.Fire());
    EXPECT_EQ(run.ticks, 2);
}

TEST_F(LoaderProgressDlgTest, SubscribedRepliesReachTheEngineAlsoAfterThePortIsReopened) {
    Host().SubscribeKeywords({"[PING]", "[OK]"});
    Host().SubscribeKeywords({"[PING]"});
    ASSERT_TRUE(PingAndWait(1));
    EXPECT_EQ(run.packets[0], "[PING]|[PING]1\r\n");

    // The USB port closed and re-opened after the receiver's reset.
    ASSERT_TRUE(Host().ClosePort());
    ASSERT_TRUE(Host().OpenPort(Config()));
    EXPECT_TRUE(configurator.Link().IsSerialInputOpen());
    // Drains for 200 ms with a condition that never holds, as a settling pause after the port is
    // reopened.
    router.DrainUntil([] { return false; }, 200);
    ASSERT_TRUE(PingAndWait(2));
    EXPECT_EQ(run.packets[1], "[PING]|[PING]1\r\n");

    Host().UnsubscribeKeywords();
    Host().SendCommand("[PING]\r\n");
    // Three pings of 8 bytes each ("[PING]\r\n") have been sent in all, so 24 received bytes means
    // the last one arrived. The 200 ms drain then gives any packet time to come in.
    ASSERT_TRUE(receiver.Protocol().WaitForReceived(3 * 8, 5000));
    router.DrainUntil([] { return false; }, 200);
    EXPECT_EQ(run.packets.size(), 2u);
}

TEST_F(LoaderProgressDlgTest, LogLinesCarryTheTimeAndOnlyTheLastHundredStay) {
    localClock.now = {2026, 12, 16, 9, 5, 7};
    for (int i = 0; i < 150; ++i) Host().Log("line " + std::to_string(i));
    const QStringList lines = dialog->LogText().split(QRegularExpression(QStringLiteral("\r?\n")));
    ASSERT_GE(lines.size(), 2);
    EXPECT_LE(lines.size(), CLoaderProgressDlg::kLogLines + 1);
    EXPECT_EQ(lines[lines.size() - 2], "09:05:07: line 149");
    EXPECT_FALSE(dialog->LogText().contains(QStringLiteral("line 10\r")));
    Host().LogRaw(">[VERSION]BOOT1,1.1.5");
    // LogRaw appends the text with no time stamp and no newline.
    EXPECT_TRUE(dialog->LogText().endsWith(QStringLiteral(">[VERSION]BOOT1,1.1.5")));
}

TEST_F(LoaderProgressDlgTest, StatusProgressAndMessagesAreShown) {
    Host().SetStatus("Downloading data 10 of 20 bytes...");
    Host().SetProgress(50);
    // ShowMessage goes through the prompter with the matching icon.
    Host().ShowMessage("Load successfully!", LoaderHost::Icon::kInformation);
    EXPECT_EQ(qobject_cast<QLabel*>(dialog->Control(CLoaderProgressDlg::kStatus))->text(),
              "Downloading data 10 of 20 bytes...");
    EXPECT_EQ(qobject_cast<QProgressBar*>(dialog->Control(CLoaderProgressDlg::kProgress))->value(), 50);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Load successfully!");
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Information);
}

TEST_F(LoaderProgressDlgTest, EndingStopsTheTimerAndHidesWithTheOutcome) {
    Host().SubscribeKeywords({"[PING]"});
    Host().SetTimer(1000);
    // Ending accepts and hides the window, stops the timer and ends the session's run. Only then
    // may a new window start a new run, and kCancel makes it rejected.
    Host().EndDialog(LoaderHost::Outcome::kOk);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(timer.IsActive());
    EXPECT_FALSE(session.Running());
    // The next window starts the next run.
    RunRecord otherRun;
    auto other = MakeDialog(otherRun);
    other->show();
    PumpEvents();
    ASSERT_NE(otherRun.host, nullptr);
    otherRun.host->EndDialog(LoaderHost::Outcome::kCancel);
    EXPECT_EQ(other->result(), QDialog::Rejected);
}

// The window only shows the program's session: closing it mid-run stops nothing, and the next
// window shows the run's state and ends with it rather than starting another.
TEST_F(LoaderProgressDlgTest, AWindowClosedMidRunStopsNothingAndTheNextShowsTheRun) {
    localClock.now = {2026, 12, 16, 10, 0, 1};
    LoaderHost& host = Host();
    host.SubscribeKeywords({"[PING]"});
    host.SetTimer(100);
    host.Log("Sending block 1");
    host.SetProgress(10);
    // Destroying the window cancels nothing: the session keeps the run, the timer still ticks it
    // and subscribed replies still reach it.
    dialog.reset();

    EXPECT_EQ(run.cancels, 0);
    EXPECT_TRUE(session.Running());
    ASSERT_TRUE(timer.Fire());
    EXPECT_EQ(run.ticks, 1);
    ASSERT_TRUE(PingAndWait(1));
    host.Log("Sending block 2");
    host.SetStatus("Downloading data 20 of 40 bytes...");
    host.SetProgress(50);

    RunRecord otherRun;
    auto reopened = MakeDialog(otherRun);
    reopened->show();
    PumpEvents();
    // The reopened window never calls its factory; it shows the running run's log, status and bar,
    // then follows it to the end.
    EXPECT_EQ(otherRun.starts, 0);
    EXPECT_EQ(run.starts, 1);
    // Each line carries hh:mm:ss from the fake clock and ends in a newline.
    EXPECT_EQ(reopened->LogText(), "10:00:01: Sending block 1\n10:00:01: Sending block 2\n");
    EXPECT_EQ(qobject_cast<QLabel*>(reopened->Control(CLoaderProgressDlg::kStatus))->text(),
              "Downloading data 20 of 40 bytes...");
    EXPECT_EQ(qobject_cast<QProgressBar*>(reopened->Control(CLoaderProgressDlg::kProgress))->value(), 50);
    host.Log("Load successfully!");
    EXPECT_TRUE(reopened->LogText().endsWith("Load successfully!\n"));
    host.EndDialog(LoaderHost::Outcome::kOk);
    EXPECT_EQ(reopened->result(), QDialog::Accepted);
    EXPECT_FALSE(reopened->isVisible());
}

TEST_F(LoaderProgressDlgTest, ASpeedChangeBecomesTheCurrentSpeed) {
    receiverPort.baudRate = 115200;
    EXPECT_EQ(Host().CurrentBaud(), 115200);
    // Reconfiguring the port also writes the new speed back into receiverPort.baudRate.
    ASSERT_TRUE(Host().ReconfigurePort(receiver.SlavePath() + ",57600,N,ZEPH,0,0", 57600));
    EXPECT_EQ(Host().CurrentBaud(), 57600);
    EXPECT_EQ(receiverPort.baudRate, 57600);
}

}  // namespace
