// The frame follows the application state, and asks the dialogs through their typed interfaces.
#include <gtest/gtest.h>

#include <QDialog>
#include <vector>

#include "app/ConnectionStateAdapter.h"
#include "flexio/FlexIOMessages.h"
#include "frameapi/ConnectionDialogControl.h"
#include "frameapi/LoggingDialogControl.h"
#include "shell/AppState.h"
#include "shell/CDockBarTools.h"
#include "shell/CMainFrame.h"
#include "shell/CStatusPaneBar.h"
#include "tests/shell/FrameTestFixture.h"
#include "tests/supportqt/MainFrameTestProbe.h"

namespace {

using CMainFrameStateTest = FrameTestFixture<>;

TEST_F(CMainFrameStateTest, TitleAndStatusPanesFollowTheState) {
    CStatusPaneBar* bar = MainFrameTestProbe(*frame).GetStatusBar();
    state.SetPortName("192.168.1.20");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview: 192.168.1.20"));
    state.SetPortStatusText("Connected Port: ETH 192.168.1.20 ");
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kPaneControlPort),
              QStringLiteral("Connected Port: ETH 192.168.1.20 "));
    state.SetLogFile("/logs/KM0101.DAT");
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kPaneLogFile), QStringLiteral("Logging to File /logs/KM0101.DAT"));
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsLogging());
    state.SetBatteryState(2, BatteryState::Replace);
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kPaneBattery2), QStringLiteral("Battery 2: Time To Replace"));
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kPaneBattery1), QString()) << "battery 1 was never reported";
    state.SetFirmwareLoadActive(true);
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsFirmwareLoadActive());

    state.SetPortName("");
    state.SetPortStatusText("");
    state.SetLogFile("");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview"));
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kPaneControlPort), QStringLiteral("Control port: not connected"));
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kPaneLogFile), QStringLiteral("Log File: None"));
}

TEST_F(CMainFrameStateTest, ThePortIsActiveWhenTheIoLayerSaysSoNotWhenADialogNamesIt) {
    ConnectionStateAdapter events(router, state);
    frame->SetConnectedPort(QStringLiteral("/dev/ttyUSB0"));
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsPortActive());
    events.OnConnectionEvent(FLEXIO_SERIAL_OPENED, nullptr);
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsPortActive());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview: /dev/ttyUSB0"));
    // An unplugged adapter ends the link at once; the name in the title is the connection
    // dialog's, which takes it back when it shows the loss.
    events.OnConnectionEvent(FLEXIO_SERIAL_FAILED, nullptr);
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsPortActive());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview: /dev/ttyUSB0"));
    frame->SetConnectedPort(QString());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview"));
}

class FakeConnectionDialog : public QDialog, public ConnectionDialogControl {
  public:
    void SelectBaudRate(int baud) override { rates.push_back(baud); }
    void OnDisconnect() override { ++disconnects; }
    bool IsIdle() const override { return false; }
    void OnConnect() override {}
    std::vector<int> rates;
    int disconnects = 0;
};

class FakeLoggingDialog : public QDialog, public LoggingDialogControl {
  public:
    void StopLogging() override { ++stops; }
    int stops = 0;
};

TEST_F(CMainFrameStateTest, BaudRateCloseStopAndDisconnectReachTheToolsBandDialogs) {
    auto* connection = new FakeConnectionDialog;
    auto* logging = new FakeLoggingDialog;
    MainFrameTestProbe(*frame).GetToolsBand()->SetConnectionDialog(connection);
    MainFrameTestProbe(*frame).GetToolsBand()->SetLoggingDialog(logging);
    frame->SetBaudRate(4800);
    EXPECT_EQ(connection->rates, (std::vector<int>{4800}));

    ConnectionStateAdapter events(router, state);
    events.OnConnectionEvent(FLEXIO_SERIAL_OPENED, nullptr);
    frame->SetLogFile(QStringLiteral("/logs/a.dat"));
    MainFrameTestProbe(*frame).SetCloseWaitLimit(0);
    prompter.QueueAnswer(PromptAnswer::Yes);
    prompter.QueueAnswer(PromptAnswer::Yes);
    frame->show();
    frame->close();
    EXPECT_EQ(logging->stops, 1);
    EXPECT_EQ(connection->disconnects, 1);
    EXPECT_EQ(prompter.questions.size(), 2u);
}

TEST_F(CMainFrameStateTest, WithoutTheDialogsTheFrameAsksNothingOfThem) {
    // No connection dialog: the rate goes nowhere, and nothing breaks.
    frame->SetBaudRate(9600);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetToolsBand()->GetConnectionControl(), nullptr);
    // A dialog deleted elsewhere is no longer asked.
    auto* connection = new FakeConnectionDialog;
    MainFrameTestProbe(*frame).GetToolsBand()->SetConnectionDialog(connection);
    delete connection;
    EXPECT_EQ(MainFrameTestProbe(*frame).GetToolsBand()->GetConnectionControl(), nullptr);
    frame->SetBaudRate(9600);
}

}  // namespace
