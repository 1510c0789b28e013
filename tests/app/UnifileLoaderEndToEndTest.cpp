// The multi-image loader as the user runs it: a main frame with its connection dialog, the connect
// dialog's search on a simulated receiver of two boards on a pseudo-terminal, Start in the download
// dialog, and the connection dialog connecting again once the download dialog is closed.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "connection/ConnectionSession.h"
#include "connection/ReceiverPortSettings.h"
#include "connection/qt/CConfigureCOMPortDlg.h"
#include "connection/qt/ConnectionPanes.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/qt/CConfigureUnifileDlg.h"
#include "loaders/qt/CConfigureUnifileProgressDlg.h"
#include "tests/loadersqt/TestUnifileSession.h"
#include "model/ReceiverModelFeed.h"
#include "platform/qt/QtProfileStore.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "shell/AppState.h"
#include "shell/CDockBarTools.h"
#include "shell/CMainFrame.h"
#include "tests/loadersqt/LoaderEndToEndFixture.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/UnifileFileWriter.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/RecordingSessionShutdown.h"
#include "tests/supportqt/WidgetPicture.h"

namespace {

// A whole download over the pseudo-terminal takes far longer than the usual waits.
constexpr std::chrono::milliseconds kGiveUp{60000};
// The search's step: fast enough for twenty silent steps, slow enough for a reply to arrive.
constexpr int kSearchTickMs = 200;
constexpr char kFinished[] = "Finished with All Downline Loads";

// The receiver's port runs at pcBaud when the loader starts and comes back at powerOnBaud after a
// restart. When they differ, the receiver's first version list is lost, so the search resets it,
// finds it silent at the PC's rate and re-opens the port at lower rates until it answers.
struct RateCase {
    int powerOnBaud;
    int pcBaud;
    bool stepsDown;
};

class UnifileLoaderTest : public ::testing::Test {
  protected:
    void Prepare(const RateCase& rates) {
        store = std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini")));
        frame = std::make_unique<CMainFrame>(services, sessions, *store, state);
        ASSERT_TRUE(frame->Create());
        new ConnectionPanes(session, *frame, frame.get());
        const SerialPortRoots machine = {dir.filePath(QStringLiteral("sys")).toStdString(),
                                         dir.filePath(QStringLiteral("dev")).toStdString()};
        connection = new CConfigureCOMPortDlg(
            ReceiverWindowServices{router, configurator.Link(), configurator.Events(), prompter, model},
            session, *store, *frame, frame.get(), machine);
        MainFrameTestProbe(*frame).GetToolsBand()->SetConnectionDialog(connection);

        receiver = std::make_unique<PtyReceiver>("1", rates.powerOnBaud);
        if (rates.stepsDown) {
            // As after "[PORT],<pcBaud>" earlier in the session.
            ASSERT_TRUE(receiver->SetLineSpeed(rates.pcBaud));
            ASSERT_TRUE(receiver->Protocol().SetPortSpeed("1", rates.pcBaud));
            SimFaultRule lost;
            lost.fault = SimFault::kDrop;
            lost.times = 1;
            receiver->Protocol().SetFaultScript(SimFaultScript().OnCommand("VERSION", lost));
        }
        navigation->SetNavigationImage("1.0.0");
        SimBootLoaderTarget::Install(receiver->Protocol(), navigation);
        SimIoBoard::Install(receiver->Protocol(), io);

        // The port the user picked in the connection dialog, which holds no link of its own yet.
        qobject_cast<QComboBox*>(connection->Control(CConfigureCOMPortDlg::kPortList))
            ->setEditText(QString::fromStdString(receiver->SlavePath()));
        session.SelectBaudRate(rates.pcBaud);
        ASSERT_TRUE(configurator.Port().OpenSerialInput(
            receiver->SlavePath() + "," + std::to_string(rates.pcBaud) + ",N,ZEPH,0,0", true));
        receiverPort = {receiver->SlavePath(), rates.pcBaud, "N"};

        pio.productRest = "PIO APP";
        pio.address = 0x400000;
        pio.dataBytes = 3000;
        nav.productRest = "NAV";
        nav.address = 0x10000;
        nav.dataBytes = 6000;
        UnifileFileWriter writer;
        writer.AddImage(pio);
        writer.AddImage(nav);
        file = std::make_unique<TempFile>(writer.Text());
    }
    void TearDown() override {
        if (!frame) return;
        configurator.Port().CloseSerialInput();
        frame.reset();
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    QtMessageRouter router;
    std::unique_ptr<QtProfileStore> store;
    AppState state;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    LogFileDevice& logFile = configurator.Log();
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    FakeClock handshakeClock;
    QtRepeatingTimer handshakeTimer;
    ReceiverPortSettings receiverPort;
    ConnectionSession session{services, configurator.Port(), handshakeTimer, handshakeClock, receiverPort};
    RecordingSessionShutdown sessions;
    std::unique_ptr<CMainFrame> frame;
    CConfigureCOMPortDlg* connection = nullptr;  // the tools band's
    std::unique_ptr<PtyReceiver> receiver;
    std::shared_ptr<SimBootLoaderTarget> navigation =
        std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
    std::shared_ptr<SimIoBoard> io = std::make_shared<SimIoBoard>(SharedSteadyClock());
    // Eight loader seconds a real one: the reset waits take a few seconds.
    FakeClock loaderClock{8};
    TestUnifileSession unifile{services, configurator.Port(), session, receiverPort, loaderClock};
    UnifileImageSpec pio;
    UnifileImageSpec nav;
    std::unique_ptr<TempFile> file;
};

class UnifileLoaderEndToEndTest : public UnifileLoaderTest, public ::testing::WithParamInterface<RateCase> {
  protected:
    void SetUp() override { Prepare(GetParam()); }
};

TEST_P(UnifileLoaderEndToEndTest, BothImagesLandAndTheConnectionDialogConnectsAgain) {
    const RateCase& rates = GetParam();
    CConfigureUnifileDlg dialog(services, QString::fromStdString(file->Path().string()),
                                session, *frame, receiverPort, unifile.session, nullptr, kSearchTickMs);

    // The user's part in the download dialog, which runs modally inside the search's step: Start
    // once it is shown, Close once it has finished.
    std::string downloadLog;
    bool started = false;
    QTimer user;
    user.setInterval(50);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* download = dialog.findChild<CConfigureUnifileProgressDlg*>();
        if (download == nullptr || !download->isVisible()) return;
        auto* start = qobject_cast<QPushButton*>(download->Control(CConfigureUnifileProgressDlg::kStart));
        if (!started && start->isEnabled()) {
            started = true;
            start->click();
        } else if (started && download->Engine() != nullptr && !download->Engine()->Running()) {
            downloadLog = download->LogText().toStdString();
            download->grab().save(QStringLiteral("/tmp/unifile25-download-%1.png").arg(rates.powerOnBaud));
            download->OnClose();
        }
    });
    user.start();
    dialog.show();

    ASSERT_TRUE(PumpUntil([&] { return !downloadLog.empty() && connection->IsConnected(); }, kGiveUp))
        << dialog.LogText().toStdString() << downloadLog;
    user.stop();

    EXPECT_NE(downloadLog.find("Finished All Downloads -- You may now push the Close button"),
              std::string::npos)
        << downloadLog;
    EXPECT_EQ(io->BootLoader().Programmed(), UnifileImageBytes(pio));
    EXPECT_EQ(navigation->Programmed(), UnifileImageBytes(nav));
    EXPECT_EQ(io->Resets(), 1);  // the navigation image came last

    const std::string log = dialog.LogText().toStdString();
    EXPECT_NE(log.find("Received PING for Serial Port : 1"), std::string::npos) << log;
    EXPECT_NE(log.find("Images found in the receiver, starting download..."), std::string::npos) << log;
    EXPECT_EQ(log.find("Starting PINGs again, this time at " + std::to_string(rates.powerOnBaud) + " baud") !=
                  std::string::npos,
              rates.stepsDown)
        << log;
    // The connect dialog stays with its log and Close once the download dialog is gone.
    EXPECT_TRUE(dialog.isVisible());
    dialog.grab().save(QStringLiteral("/tmp/unifile25-connect-after-download-%1.png").arg(rates.powerOnBaud));
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog.Control(CConfigureUnifileDlg::kStopButton))->text(), "Close");

    EXPECT_EQ(log.find("No images found in the receiver, sending reset") != std::string::npos,
              rates.stepsDown);
    // The connection dialog holds the link again, at the rate the receiver answers at.
    EXPECT_FALSE(connection->IsIdle());
    EXPECT_TRUE(configurator.Link().IsSerialInputOpen());
    EXPECT_EQ(receiverPort.baudRate, rates.powerOnBaud);
    EXPECT_EQ(receiver->LineSpeed(), rates.powerOnBaud);
    EXPECT_EQ(receiverPort.portName, receiver->SlavePath());
}

INSTANTIATE_TEST_SUITE_P(Rates, UnifileLoaderEndToEndTest,
                         ::testing::Values(RateCase{115200, 115200, false}, RateCase{57600, 115200, true}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             return info.param.stepsDown ? std::string("PcAtAHigherRate")
                                                         : std::string("PcAtTheReceiversRate");
                         });

// The serial number the receiver reports reaches the download dialog's hardware check: a
// non-production receiver is warned of the file's odd-numbered I/O-board image.
TEST_F(UnifileLoaderTest, ANonProductionReceiverIsWarnedOfTheFilesIoBoardImage) {
    Prepare({115200, 115200, false});
    ASSERT_FALSE(HasFatalFailure());
    io->SetProduct("VERIDON", "10500");
    CConfigureUnifileDlg dialog(services, QString::fromStdString(file->Path().string()),
                                session, *frame, receiverPort, unifile.session, nullptr, kSearchTickMs);
    prompter.beforeAnswer = [&] {
        if (auto* download = dialog.findChild<CConfigureUnifileProgressDlg*>())
            SaveWidgetPicture(*download, QStringLiteral("unifile-hardware-warning-receiver.png"));
    };
    // The user closes the download dialog once it offers Start. The close is queued behind the
    // dialog's own step that follows the parse, so a warning, if any, has been asked by then.
    std::string downloadLog;
    bool closing = false;
    bool closed = false;
    QTimer user;
    user.setInterval(50);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* download = dialog.findChild<CConfigureUnifileProgressDlg*>();
        if (closing || download == nullptr || !download->isVisible() ||
            !download->Control(CConfigureUnifileProgressDlg::kStart)->isEnabled())
            return;
        closing = true;
        QMetaObject::invokeMethod(
            download,
            [&, download] {
                downloadLog = download->LogText().toStdString();
                download->OnClose();
                closed = true;
            },
            Qt::QueuedConnection);
    });
    user.start();
    dialog.show();

    ASSERT_TRUE(PumpUntil(
        [&] { return closed && dialog.findChild<CConfigureUnifileProgressDlg*>() == nullptr; }, kGiveUp))
        << dialog.LogText().toStdString();
    user.stop();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].caption, "Download Image Hardware Version Mis-Match!");
    EXPECT_NE(downloadLog.find("Found 'E' (Non-Production) Serial Number 10500 (10000 to 10999)"),
              std::string::npos)
        << downloadLog;
}

// The connection dialog connects again only when it shows no link of its own: one that is still
// connected is left as it is. An unsupported product ends the download dialog at once.
TEST_F(UnifileLoaderTest, OnlyAnIdleConnectionDialogConnectsAgain) {
    for (bool connectedBefore : {false, true}) {
        SCOPED_TRACE(connectedBefore);
        TearDown();
        Prepare({115200, 115200, false});
        ASSERT_FALSE(HasFatalFailure());
        io->SetProduct("NOPE", "1");
        if (connectedBefore) {
            qobject_cast<QPushButton*>(connection->Control(CConfigureCOMPortDlg::kConnect))->click();
            ASSERT_TRUE(PumpUntil([&] { return connection->IsConnected(); }, kGiveUp));
        }
        const int linkBefore = configurator.Link().GetSerialInputId();
        prompter.questions.clear();

        CConfigureUnifileDlg dialog(services,
                                    QString::fromStdString(file->Path().string()), session, *frame,
                                    receiverPort, unifile.session, nullptr, kSearchTickMs);
        dialog.show();
        // Done once the download dialog has gone and the connection dialog holds a link.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return !prompter.questions.empty() &&
                       dialog.findChild<CConfigureUnifileProgressDlg*>() == nullptr &&
                       connection->IsConnected();
            },
            kGiveUp))
            << dialog.LogText().toStdString();
        EXPECT_EQ(prompter.questions[0].caption, "Unsupported Product type");
        EXPECT_EQ(configurator.Link().GetSerialInputId() == linkBefore, connectedBefore);
        EXPECT_EQ(qobject_cast<QPushButton*>(dialog.Control(CConfigureUnifileDlg::kStopButton))->text(),
                  "Close");
    }
}

}  // namespace
