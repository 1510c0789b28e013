// The frame follows the application state, and its close ends the program's sessions.
#include <gtest/gtest.h>

#include "app/ConnectionStateAdapter.h"
#include "flexio/FlexIOMessages.h"
#include "shell/AppState.h"
#include "shell/CMainFrame.h"
#include "shell/CStatusPaneBar.h"
#include "shell/MainFrameStatusBar.h"
#include "tests/shell/FrameTestFixture.h"
#include "tests/supportqt/MainFrameTestProbe.h"

namespace {

using CMainFrameStateTest = FrameTestFixture<>;

TEST_F(CMainFrameStateTest, TitleAndStatusPanesFollowTheState) {
    CStatusPaneBar* bar = MainFrameTestProbe(*frame).GetStatusBar();
    state.SetPortName("192.168.1.20");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview: 192.168.1.20"));
    state.SetPortStatusText("Connected Port: ETH 192.168.1.20 ");
    EXPECT_EQ(bar->GetPaneText(MainFrameStatusBar::kPaneControlPort),
              QStringLiteral("Connected Port: ETH 192.168.1.20 "));
    state.SetLogFile("/logs/KM0101.DAT");
    EXPECT_EQ(bar->GetPaneText(MainFrameStatusBar::kPaneLogFile), QStringLiteral("Logging to File /logs/KM0101.DAT"));
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsLogging());
    state.SetBatteryState(2, BatteryState::Replace);
    EXPECT_EQ(bar->GetPaneText(MainFrameStatusBar::kPaneBattery2), QStringLiteral("Battery 2: Time To Replace"));
    EXPECT_EQ(bar->GetPaneText(MainFrameStatusBar::kPaneBattery1), QString()) << "battery 1 was never reported";
    state.SetFirmwareLoadActive(true);
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsFirmwareLoadActive());

    state.SetPortName("");
    state.SetPortStatusText("");
    state.SetLogFile("");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview"));
    EXPECT_EQ(bar->GetPaneText(MainFrameStatusBar::kPaneControlPort), QStringLiteral("Control port: not connected"));
    EXPECT_EQ(bar->GetPaneText(MainFrameStatusBar::kPaneLogFile), QStringLiteral("Log File: None"));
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

TEST_F(CMainFrameStateTest, CloseStopsLoggingAndDisconnectsThroughTheSessions) {
    ConnectionStateAdapter events(router, state);
    events.OnConnectionEvent(FLEXIO_SERIAL_OPENED, nullptr);
    frame->SetLogFile(QStringLiteral("/logs/a.dat"));
    MainFrameTestProbe(*frame).SetCloseWaitLimit(0);
    prompter.QueueAnswer(PromptAnswer::Yes);
    prompter.QueueAnswer(PromptAnswer::Yes);
    frame->show();
    frame->close();
    EXPECT_EQ(sessions.stops, 1);
    EXPECT_EQ(sessions.disconnects, 1);
    EXPECT_EQ(prompter.questions.size(), 2u);
}

TEST_F(CMainFrameStateTest, CloseWithNothingRunningAsksTheSessionsNothing) {
    frame->show();
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(sessions.stops, 0);
    EXPECT_EQ(sessions.disconnects, 0);
    EXPECT_TRUE(prompter.questions.empty());
}

}  // namespace
