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
#include "loaders/qt/CLoaderProgressDlg.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "platform/Event.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/HeldWorkerThreads.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// What a run that only records was asked by its progress window.
struct RunRecord {
    int starts = 0;
    int cancels = 0;
    int ticks = 0;
    std::vector<std::string> packets;
};

class RecordingRun : public LoaderRun {
  public:
    explicit RecordingRun(RunRecord& record) : record_(record) {}

    void Start() override { ++record_.starts; }
    void Cancel() override { ++record_.cancels; }
    void OnTimer() override { ++record_.ticks; }
    void OnPacket(const std::string& name, const uint8_t* data, size_t size) override {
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
    PreparedRun(RunRecord& record, PreparationRecord& preparation)
        : RecordingRun(record), preparation_(preparation) {}

    LoaderPreparation Preparation() override {
        return [this](const Event&) {
            preparation_.preparedOn = std::this_thread::get_id();
            return std::function<void()>([this] { preparation_.handedOverOn = std::this_thread::get_id(); });
        };
    }
    void Start() override {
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
    bool DrainUntil(const std::function<bool()>& done) {
        return router.DrainUntil(
            [&] {
                PumpEvents();
                return done();
            });
    }
    // Asks the receiver for its port and waits until the window has passed on count packets.
    bool PingAndWait(size_t count) {
        dialog->SendCommand("[PING]\r\n");
        return DrainUntil([&] { return run.packets.size() >= count; });
    }
    std::unique_ptr<CLoaderProgressDlg> MakeDialog(RunRecord& record) {
        return std::make_unique<CLoaderProgressDlg>(
            services, configurator.Port(), receiverPort,
            [&record](LoaderHost&) { return std::make_unique<RecordingRun>(record); }, nullptr);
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
    RunRecord run;
    std::unique_ptr<CLoaderProgressDlg> dialog = MakeDialog(run);
};

TEST_F(LoaderProgressDlgTest, TheEngineStartsOnceFromTheEventLoopAfterTheFirstShow) {
    EXPECT_EQ(dialog->windowTitle(), "Progress");
    dialog->show();
    EXPECT_EQ(run.starts, 0);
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
    CLoaderProgressDlg withPreparation(
        services, configurator.Port(), receiverPort,
        [&](LoaderHost&) { return std::make_unique<PreparedRun>(preparedRun, preparation); }, nullptr);
    HeldWorkerThreads held;  // released before the window's worker joins
    withPreparation.SetWindDownObserver(held.Observer());
    withPreparation.show();
    PumpEvents();
    ASSERT_TRUE(held.WaitHeld(1));
    ASSERT_TRUE(DrainUntil([&] { return preparedRun.starts == 1; }));
    EXPECT_NE(preparation.preparedOn, std::thread::id());
    EXPECT_NE(preparation.preparedOn, std::this_thread::get_id());
    EXPECT_EQ(preparation.handedOverOn, std::this_thread::get_id());
    EXPECT_TRUE(preparation.handedOverBeforeStart);
    held.Release(1);
    PumpEvents();
    EXPECT_EQ(preparedRun.starts, 1);
}

TEST_F(LoaderProgressDlgTest, TheGivenReplyKeywordsAreListed) {
    RunRecord pioRun;
    CLoaderProgressDlg withKeywords(services, configurator.Port(), receiverPort,
                                    [&](LoaderHost&) { return std::make_unique<RecordingRun>(pioRun); },
                                    nullptr, {"[PIOPING]"});
    EXPECT_EQ(withKeywords.GetReplyKeywordCount(), 1);
    EXPECT_EQ(withKeywords.GetReplyKeyword(0), "[PIOPING]");
    EXPECT_EQ(dialog->GetReplyKeywordCount(), 0);
}

TEST_F(LoaderProgressDlgTest, CancelButtonAndEscapeGoToTheEngineAndLeaveTheWindowOpen) {
    dialog->show();
    qobject_cast<QPushButton*>(dialog->Control(CConfigureBaseDlg::kCloseButtonId))->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &escape);
    EXPECT_EQ(run.cancels, 2);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LoaderProgressDlgTest, TheEnginesTimerIsTheDialogsTimer) {
    dialog->show();
    dialog->SetTimer(100);
    EXPECT_TRUE(dialog->IsTimerRunning());
    dialog->OnTimer(CLoaderProgressDlg::kTemplateId);
    dialog->OnTimer(CLoaderProgressDlg::kTemplateId);
    EXPECT_EQ(run.ticks, 2);
    dialog->SetTimer(0);
    EXPECT_FALSE(dialog->IsTimerRunning());
    // A tick already on its way when the engine stopped the timer is not passed on.
    dialog->OnTimer(CLoaderProgressDlg::kTemplateId);
    EXPECT_EQ(run.ticks, 2);
}

TEST_F(LoaderProgressDlgTest, SubscribedRepliesReachTheEngineAlsoAfterThePortIsReopened) {
    dialog->show();
    dialog->SubscribeKeywords({"[PING]", "[OK]"});
    dialog->SubscribeKeywords({"[PING]"});
    EXPECT_EQ(dialog->GetReplyKeywordCount(), 2);
    ASSERT_TRUE(PingAndWait(1));
    EXPECT_EQ(run.packets[0], "[PING]|[PING]1\r\n");

    // The USB port closed and re-opened after the receiver's reset.
    ASSERT_TRUE(dialog->ClosePort());
    ASSERT_TRUE(dialog->OpenPort(Config()));
    EXPECT_TRUE(configurator.Link().IsSerialInputOpen());
    router.DrainUntil([] { return false; }, 200);
    ASSERT_TRUE(PingAndWait(2));
    EXPECT_EQ(run.packets[1], "[PING]|[PING]1\r\n");

    dialog->UnsubscribeKeywords();
    EXPECT_EQ(dialog->GetReplyKeywordCount(), 0);
    dialog->SendCommand("[PING]\r\n");
    ASSERT_TRUE(receiver.Protocol().WaitForReceived(3 * 8, 5000));
    router.DrainUntil([] { return false; }, 200);
    EXPECT_EQ(run.packets.size(), 2u);
}

TEST_F(LoaderProgressDlgTest, LogLinesCarryTheTimeAndOnlyTheLastHundredStay) {
    for (int i = 0; i < 150; ++i) dialog->Log("line " + std::to_string(i));
    const QStringList lines = dialog->LogText().split(QRegularExpression(QStringLiteral("\r?\n")));
    ASSERT_GE(lines.size(), 2);
    EXPECT_LE(lines.size(), CLoaderProgressDlg::kLogLines + 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d: line 149$"))
                    .match(lines[lines.size() - 2])
                    .hasMatch())
        << lines[lines.size() - 2].toStdString();
    EXPECT_FALSE(dialog->LogText().contains(QStringLiteral("line 10\r")));
    dialog->LogRaw(">[VERSION]BOOT1,1.1.5");
    EXPECT_TRUE(dialog->LogText().endsWith(QStringLiteral(">[VERSION]BOOT1,1.1.5")));
}

TEST_F(LoaderProgressDlgTest, StatusProgressAndMessagesAreShown) {
    dialog->SetStatus("Downloading data 10 of 20 bytes...");
    dialog->SetProgress(50);
    dialog->ShowMessage("Load successfully!", LoaderHost::Icon::kInformation);
    EXPECT_EQ(qobject_cast<QLabel*>(dialog->Control(CLoaderProgressDlg::kStatus))->text(),
              "Downloading data 10 of 20 bytes...");
    EXPECT_EQ(qobject_cast<QProgressBar*>(dialog->Control(CLoaderProgressDlg::kProgress))->value(), 50);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Load successfully!");
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Information);
}

TEST_F(LoaderProgressDlgTest, EndingStopsTheTimerAndHidesWithTheOutcome) {
    dialog->show();
    dialog->SubscribeKeywords({"[PING]"});
    dialog->SetTimer(1000);
    dialog->EndDialog(LoaderHost::Outcome::kOk);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsTimerRunning());
    RunRecord otherRun;
    auto other = MakeDialog(otherRun);
    other->show();
    other->EndDialog(LoaderHost::Outcome::kCancel);
    EXPECT_EQ(other->result(), QDialog::Rejected);
}

TEST_F(LoaderProgressDlgTest, ASpeedChangeBecomesTheCurrentSpeed) {
    receiverPort.baudRate = 115200;
    EXPECT_EQ(dialog->CurrentBaud(), 115200);
    ASSERT_TRUE(dialog->ReconfigurePort(receiver.SlavePath() + ",57600,N,ZEPH,0,0", 57600));
    EXPECT_EQ(dialog->CurrentBaud(), 57600);
    EXPECT_EQ(receiverPort.baudRate, 57600);
}

}  // namespace
