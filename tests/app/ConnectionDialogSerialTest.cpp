// The connection dialog on a serial port: the simulated receiver on a pseudo-terminal whose path
// is typed into the port list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <string>

#include "flexio/FlexIOMessages.h"
#include "shell/CDockBarTools.h"
#include "tests/app/ConnectionDialogFixture.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

using Dlg = CConfigureCOMPortDlg;

class ConnectionDialogSerialTest : public ConnectionDialogFixture {
  protected:
    void TypePort(const std::string& path) {
        Control<QComboBox>(Dlg::kPortList)->setEditText(QString::fromStdString(path));
    }
    void ConnectTo(PtyReceiver& receiver) {
        TypePort(receiver.SlavePath());
        Control<QPushButton>(Dlg::kConnect)->click();
        ASSERT_EQ(dialog->Handshake().Mode(), LINK_COM_PING);
        ASSERT_TRUE(DrainUntil([&] { return dialog->IsConnected(); }));
    }
    bool Enabled(int id) const { return dialog->Control(id)->isEnabled(); }
};

TEST_F(ConnectionDialogSerialTest, ConnectPingsAndShowsTheConnectedLookAndDisconnectCloses) {
    PtyReceiver receiver("1", 57600);
    dialog->show();
    EXPECT_TRUE(dialog->IsIdle());
    ConnectTo(receiver);
    EXPECT_FALSE(dialog->IsIdle());
    const QString port = QString::fromStdString(receiver.SlavePath());
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[PING]\r\n", kWaitMs));
    EXPECT_EQ(PaneText(), QStringLiteral("Connected Port: %1 ").arg(port));
    EXPECT_TRUE(frame->windowTitle().endsWith(port)) << frame->windowTitle().toStdString();
    EXPECT_EQ(receiverPort.portName, receiver.SlavePath());
    EXPECT_EQ(receiverPort.baudRate, 57600);
    for (int id : {Dlg::kConnect, Dlg::kRadioCom, Dlg::kPortList, Dlg::kBaudList, Dlg::kAutoBaud})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(Dlg::kDisconnect));
    // "Close this window when connected" is set by default.
    EXPECT_FALSE(dialog->isVisible());

    Control<QPushButton>(Dlg::kDisconnect)->click();
    EXPECT_FALSE(dialog->IsConnected());
    EXPECT_FALSE(configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel).IsSerialInputOpen());
    EXPECT_EQ(PaneText(), QStringLiteral("Connected Port: Not Connected"));
    EXPECT_TRUE(Enabled(Dlg::kConnect));
    EXPECT_FALSE(Enabled(Dlg::kDisconnect));
    EXPECT_TRUE(Enabled(Dlg::kBaudList));
    EXPECT_TRUE(dialog->IsIdle());
}

TEST_F(ConnectionDialogSerialTest, AutoBaudFindsAReceiverAtAnotherSpeed) {
    PtyReceiver receiver("1", 19200);
    TypePort(receiver.SlavePath());
    Control<QPushButton>(Dlg::kAutoBaud)->click();
    const ConnectionHandshake& handshake = dialog->Handshake();
    ASSERT_EQ(handshake.Mode(), LINK_COM_BAUD_SEARCH);
    const size_t requestBytes = std::string("[VERSION]\r\n").size();
    const int found = 4;  // 19200
    size_t noise = 0;
    // Every request at a wrong speed must have reached the receiver as noise before the next tick.
    for (int second = 0; second < 30 && handshake.Mode() == LINK_COM_BAUD_SEARCH; ++second) {
        if (handshake.BaudIndex() == found) {
            ASSERT_TRUE(DrainUntil([&] { return handshake.Mode() != LINK_COM_BAUD_SEARCH; }));
            break;
        }
        noise += requestBytes;
        ASSERT_TRUE(receiver.WaitForNoise(noise, kWaitMs));
        router.Router().Drain();
        Tick();
    }
    ASSERT_TRUE(DrainUntil([&] { return dialog->IsConnected(); }));
    EXPECT_EQ(Control<QComboBox>(Dlg::kBaudList)->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(receiverPort.baudRate, 19200);
    EXPECT_TRUE(configurator.Port().IsConnectedPort(receiver.SlavePath()));
}

TEST_F(ConnectionDialogSerialTest, AHangUpIsShownAsALostConnection) {
    PtyReceiver receiver("1", 57600);
    ConnectTo(receiver);
    ASSERT_FALSE(dialog->isVisible());
    // The I/O layer tells its event windows that the port hung up.
    ASSERT_TRUE(receiver.HangUp());
    ASSERT_TRUE(DrainUntil([&] { return !dialog->IsConnected(); }));
    EXPECT_FALSE(configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel).IsSerialInputOpen());
    EXPECT_EQ(PaneText(), QStringLiteral("Connected Port: Not Connected"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview"));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog comes forward to show the loss";
    EXPECT_TRUE(Enabled(Dlg::kConnect));
    EXPECT_FALSE(Enabled(Dlg::kDisconnect));
}

TEST_F(ConnectionDialogSerialTest, AFailureOfAnotherChannelOrOfAReplacedPortChangesNothing) {
    PtyReceiver receiver("1", 57600);
    ConnectTo(receiver);
    const int portId = configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel).GetSerialInputId();
    PostFailure(FLEXIO_SERIAL_FAILED, portId + 100, CQZTFlexIOConfigurator::kReceiverChannel);
    PostFailure(FLEXIO_SERIAL_FAILED, portId, 1);
    PostFailure(FLEXIO_ETHERNET_FAILED, portId, -1);
    router.Router().Drain();
    EXPECT_TRUE(dialog->IsConnected());
    EXPECT_TRUE(configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel).IsSerialInputOpen());
}

TEST_F(ConnectionDialogSerialTest, ASilentPortIsQuestionedWithoutBlockingAndTheAnswerDecides) {
    const struct {
        PromptAnswer answer;
        bool connected;
    } cases[] = {{PromptAnswer::Yes, true}, {PromptAnswer::No, false}};
    for (const auto& c : cases) {
        PtyReceiver receiver("1", 19200);  // the dialog asks at 57600
        TypePort(receiver.SlavePath());
        prompter.questions.clear();
        prompter.QueueAnswer(c.answer);
        Control<QPushButton>(Dlg::kConnect)->click();
        size_t noise = 0;
        for (int request = 0; request < ConnectionHandshake::kMaxRequests; ++request) {
            noise += std::string("[PING]\r\n").size();
            ASSERT_TRUE(receiver.WaitForNoise(noise, kWaitMs));
            Tick();
        }
        // The question waits for the event loop: the tick that raised it has returned.
        EXPECT_TRUE(prompter.questions.empty());
        EXPECT_TRUE(dialog->Handshake().IsQuestionPending());
        PumpEvents();
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_EQ(prompter.questions[0].text, ConnectionHandshake::kSilentPortQuestion);
        EXPECT_EQ(prompter.questions[0].buttons, PromptButtons::YesNo);
        EXPECT_EQ(dialog->IsConnected(), c.connected);
        EXPECT_EQ(configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel).IsSerialInputOpen(),
                  c.connected);
        dialog->OnDisconnect();
    }
}

TEST_F(ConnectionDialogSerialTest, AFailedOpenSaysSoAndKeepsTheLinkKind) {
    const std::string port = dir.filePath(QStringLiteral("no-such-port")).toStdString();
    TypePort(port);
    Control<QPushButton>(Dlg::kConnect)->click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Unable to Connect to port, please consider trying another port. (" + port +
                                              ": No such file or directory)");
    EXPECT_EQ(dialog->Handshake().Mode(), LINK_COM);
    EXPECT_TRUE(Enabled(Dlg::kConnect));
    EXPECT_FALSE(Enabled(Dlg::kDisconnect));
}

TEST_F(ConnectionDialogSerialTest, APortOfTheUsersOwnGroupThatStillRefusesNamesNoGroupToJoin) {
    if (geteuid() == 0) GTEST_SKIP() << "root may open any port";
    const QString path = dir.filePath(QStringLiteral("locked-port"));
    {
        QFile port(path);
        ASSERT_TRUE(port.open(QIODevice::WriteOnly));
    }
    // The group may read and write it and the user is in that group; only the owner is shut out.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    TypePort(path.toStdString());
    Control<QPushButton>(Dlg::kConnect)->click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Permission denied opening " + path.toStdString() + ".");
    EXPECT_TRUE(Enabled(Dlg::kConnect));
}

TEST_F(ConnectionDialogSerialTest, ARateTheSessionSelectsShowsInTheDialog) {
    auto* baud = Control<QComboBox>(Dlg::kBaudList);
    EXPECT_TRUE(session->SelectBaudRate(4800));
    EXPECT_EQ(baud->currentIndex(), 2);
    EXPECT_EQ(receiverPort.baudRate, 4800);
    EXPECT_FALSE(session->SelectBaudRate(14400));
    EXPECT_EQ(baud->currentIndex(), 2);
    EXPECT_EQ(receiverPort.baudRate, 4800);
}

struct LateDialogCase {
    const char* name;
    // Whether the receiver answers before the dialog is made: connected, else still pinging.
    bool answered;
};

void PrintTo(const LateDialogCase& c, std::ostream* out) { *out << c.name; }

class ConnectionDialogMadeLateTest : public ConnectionDialogSerialTest,
                                     public ::testing::WithParamInterface<LateDialogCase> {};

TEST_P(ConnectionDialogMadeLateTest, ShowsTheStateOfTheLinkTheSessionAlreadyHolds) {
    // At another speed the receiver's replies never make a ping reply.
    PtyReceiver receiver("1", GetParam().answered ? 57600 : 19200);
    // The link begins with no dialog, as from the command line.
    dialog.reset();
    session->SetSerialPort({receiver.SlavePath(), "None", false, false});
    session->Connect();
    ASSERT_EQ(session->Handshake().Mode(), LINK_COM_PING);
    if (GetParam().answered) {
        ASSERT_TRUE(DrainUntil([&] { return session->IsConnected(); }));
    }

    dialog =
        std::make_unique<CConfigureCOMPortDlg>(services, *session, *store, *frame, frame.get(), Machine());
    EXPECT_FALSE(Enabled(Dlg::kConnect));
    EXPECT_TRUE(Enabled(Dlg::kDisconnect));
    EXPECT_FALSE(Enabled(Dlg::kAutoBaud));
    EXPECT_FALSE(Enabled(Dlg::kRadioCom));
    EXPECT_FALSE(Enabled(Dlg::kPortList));
    EXPECT_FALSE(dialog->IsIdle());

    // From then on the dialog follows the session as one made before the link.
    Control<QPushButton>(Dlg::kDisconnect)->click();
    EXPECT_TRUE(Enabled(Dlg::kConnect));
    EXPECT_FALSE(Enabled(Dlg::kDisconnect));
    EXPECT_TRUE(dialog->IsIdle());
}

INSTANTIATE_TEST_SUITE_P(Links, ConnectionDialogMadeLateTest,
                         ::testing::Values(LateDialogCase{"connected", true}, LateDialogCase{"pinging", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
