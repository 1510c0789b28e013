// The connection dialog on a Bluetooth link: the simulated receiver behind a node like
// /dev/rfcomm0, typed into the port list, answering the "[PIOPING]" keep-alive.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <string>

#include "app/ConnectionStateAdapter.h"
#include "tests/app/ConnectionDialogFixture.h"
#include "tests/sim/SimBluetoothPort.h"
#include "tests/supportqt/WidgetPicture.h"

namespace {

using Dlg = CConfigureCOMPortDlg;
constexpr int kReceiverChannel = CQZTFlexIOConfigurator::kReceiverChannel;
// Seconds from one keep-alive request to the next.
constexpr int kKeepAlivePeriod = 6;
// Seconds from a closed line to the cycle's next try to open it.
constexpr int kReopenAfter = 11;

class ConnectionDialogBluetoothTest : public ConnectionDialogFixture {
  protected:
    std::string NodePath() const { return dir.filePath(QStringLiteral("rfcomm0")).toStdString(); }
    QString ConnectedPane() const {
        return QStringLiteral("Connected Port: %1 ").arg(QString::fromStdString(NodePath()));
    }
    QString ConnectedTitle() const {
        return QStringLiteral("Tessaview: %1").arg(QString::fromStdString(NodePath()));
    }
    // baudText: the baud list's entry to connect at; the list's own choice when empty.
    void ConnectOverBluetooth(const QString& baudText = QString()) {
        Control<QRadioButton>(Dlg::kRadioBluetooth)->click();
        Control<QComboBox>(Dlg::kPortList)->setEditText(QString::fromStdString(NodePath()));
        if (!baudText.isEmpty()) Control<QComboBox>(Dlg::kBaudList)->setCurrentText(baudText);
        Control<QPushButton>(Dlg::kConnect)->click();
        ASSERT_EQ(dialog->Handshake().BluetoothState(), BTCYCLE_PING);
    }
    // One period of the cycle: its ticks send the keep-alive, and the receiver's reply comes in.
    void KeepAlivePeriod() {
        for (int second = 0; second < kKeepAlivePeriod; ++second) Tick();
        ASSERT_EQ(dialog->Handshake().BluetoothState(), BTCYCLE_REPLY);
        ASSERT_TRUE(DrainUntil([&] { return dialog->Handshake().BluetoothState() == BTCYCLE_PING; }));
    }
};

TEST_F(ConnectionDialogBluetoothTest, KeepAliveRepliesLeaveTheReopenedDialogShownAndTheSettingsFileAlone) {
    SimBluetoothPort port(NodePath());
    dialog->show();
    ASSERT_NO_FATAL_FAILURE(ConnectOverBluetooth());
    // "Close this window when connected" (set by default) hides it at Connect.
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_NO_FATAL_FAILURE(KeepAlivePeriod());
    ASSERT_TRUE(dialog->IsConnected());
    EXPECT_EQ(PaneText(), ConnectedPane());

    // The user opens the dialog again, say to press Disconnect. A store of the settings now would
    // write the file anew.
    const std::filesystem::path settingsFile = store->FilePath().toStdString();
    ASSERT_TRUE(std::filesystem::remove(settingsFile));
    dialog->show();
    for (int period = 0; period < 3; ++period) {
        ASSERT_NO_FATAL_FAILURE(KeepAlivePeriod());
        EXPECT_TRUE(dialog->isVisible()) << "after keep-alive reply " << period + 2;
    }
    EXPECT_FALSE(std::filesystem::exists(settingsFile));
    EXPECT_TRUE(dialog->IsConnected());
    EXPECT_EQ(port.Receiver().Protocol().Lines(), std::vector<std::string>(4, "[PIOPING]\r\n"));
    EXPECT_TRUE(dialog->Control(Dlg::kDisconnect)->isEnabled());
    EXPECT_FALSE(dialog->Control(Dlg::kConnect)->isEnabled());
    SaveWidgetPicture(*dialog, QStringLiteral("connection-bluetooth.png"));
}

TEST_F(ConnectionDialogBluetoothTest, ALineThatDropsDuringTheCycleIsOpenedAgainWhenTheReceiverComesBack) {
    SimBluetoothPort port(NodePath());
    ASSERT_NO_FATAL_FAILURE(ConnectOverBluetooth());
    ASSERT_NO_FATAL_FAILURE(KeepAlivePeriod());
    ASSERT_TRUE(dialog->IsConnected());
    ASSERT_FALSE(dialog->isVisible());

    // Out of range: the line hangs up and the I/O layer reports it.
    ASSERT_TRUE(port.GoOutOfRange());
    ASSERT_TRUE(DrainUntil([&] { return dialog->Handshake().BluetoothState() != BTCYCLE_PING; }));
    EXPECT_EQ(dialog->Handshake().BluetoothState(), BTCYCLE_REOPEN);
    EXPECT_FALSE(configurator.Channel(kReceiverChannel).IsSerialInputOpen());
    // The first try to open it again finds no node; the next tick tries again.
    for (int second = 0; second < kReopenAfter; ++second) {
        Tick();
        ASSERT_TRUE(dialog->IsConnected()) << "second " << second + 1 << " after the loss";
    }
    EXPECT_EQ(dialog->Handshake().BluetoothState(), BTCYCLE_REOPEN);
    EXPECT_FALSE(configurator.Channel(kReceiverChannel).IsSerialInputOpen());
    EXPECT_EQ(PaneText(), ConnectedPane());
    EXPECT_TRUE(prompter.questions.empty()) << prompter.questions[0].text;
    EXPECT_FALSE(dialog->isVisible()) << "nothing has ended, so nothing comes forward";

    port.ComeBack();
    Tick();
    EXPECT_EQ(dialog->Handshake().BluetoothState(), BTCYCLE_PING);
    EXPECT_TRUE(configurator.Port().IsConnectedPort(NodePath()));
    EXPECT_EQ(receiverPort.baudRate, 57600);
    ASSERT_NO_FATAL_FAILURE(KeepAlivePeriod());
    EXPECT_EQ(port.Receiver().Protocol().Lines(), std::vector<std::string>{"[PIOPING]\r\n"});
    EXPECT_TRUE(dialog->IsConnected());
    EXPECT_EQ(PaneText(), ConnectedPane());

    Control<QPushButton>(Dlg::kDisconnect)->click();
    EXPECT_FALSE(dialog->IsConnected());
    EXPECT_EQ(dialog->Handshake().BluetoothState(), BTCYCLE_IDLE);
    EXPECT_FALSE(configurator.Channel(kReceiverChannel).IsSerialInputOpen());
}

TEST_F(ConnectionDialogBluetoothTest, ALinkWhoseRateMattersComesBackAtItsRateAndStaysNamedMeanwhile) {
    // A receiver that hears only 115200, as a radio bridge with a set serial rate does.
    SimBluetoothPort port(NodePath(), 115200);
    ConnectionStateAdapter events(router, state);
    ASSERT_TRUE(configurator.Events().RegisterEventWindow(events.GetWindowHandle()));
    ASSERT_NO_FATAL_FAILURE(ConnectOverBluetooth(QStringLiteral("115200")));
    ASSERT_NO_FATAL_FAILURE(KeepAlivePeriod());
    ASSERT_TRUE(dialog->IsConnected());
    EXPECT_EQ(frame->windowTitle(), ConnectedTitle());

    // The line hangs up for 5 s.
    ASSERT_TRUE(port.GoOutOfRange());
    ASSERT_TRUE(DrainUntil([&] { return dialog->Handshake().BluetoothState() == BTCYCLE_REOPEN; }));
    ASSERT_TRUE(DrainUntil([&] { return !state.IsPortActive(); }));
    for (int second = 0; second < 5; ++second) Tick();
    port.ComeBack();
    // The link counts as connected while the cycle opens the port again: the status bar and the
    // title both keep naming the port.
    for (int second = 5; second < kReopenAfter; ++second) {
        router.Router().Drain();
        EXPECT_EQ(PaneText().toStdString(), ConnectedPane().toStdString()) << "second " << second;
        EXPECT_EQ(frame->windowTitle().toStdString(), ConnectedTitle().toStdString()) << "second " << second;
        Tick();
    }
    ASSERT_EQ(dialog->Handshake().BluetoothState(), BTCYCLE_PING);
    ASSERT_TRUE(configurator.Port().IsConnectedPort(NodePath()));
    termios line{};
    ASSERT_TRUE(port.Receiver().GetLineSettings(&line));
    EXPECT_EQ(cfgetospeed(&line), speed_t(B115200));
    EXPECT_EQ(receiverPort.baudRate, 115200);
    EXPECT_EQ(Control<QComboBox>(Dlg::kBaudList)->currentText(), QStringLiteral("115200"));

    // The receiver hears the keep-alives again, so the cycle keeps the port open.
    for (int period = 0; period < 3; ++period) ASSERT_NO_FATAL_FAILURE(KeepAlivePeriod());
    EXPECT_EQ(port.Receiver().Protocol().Lines(), std::vector<std::string>(3, "[PIOPING]\r\n"));
    EXPECT_TRUE(configurator.Port().IsConnectedPort(NodePath()));
    EXPECT_TRUE(state.IsPortActive());
    EXPECT_EQ(PaneText(), ConnectedPane());
    EXPECT_EQ(frame->windowTitle(), ConnectedTitle());

    Control<QPushButton>(Dlg::kDisconnect)->click();
    router.Router().Drain();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview"));
    EXPECT_EQ(PaneText(), QStringLiteral("Connected Port: Not Connected"));
    configurator.Events().UnregisterEventWindow(events.GetWindowHandle());
}

}  // namespace
