// The main window with its panes on the real I/O layer, after the simulated receiver on a
// pseudo-terminal has answered. With TESSAVIEW_GRAB=<file.png> the picture is also saved.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <memory>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/AppState.h"
#include "shell/CCommunicationWnd.h"
#include "shell/CInfoPanel.h"
#include "shell/CMainFrame.h"
#include "shell/CPaneTrafficList.h"
#include "shell/CStatusPaneBar.h"
#include "shell/CTerminalWnd.h"
#include "shell/MainFrameStatusBar.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/MessageViewFixture.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/RecordingSessionShutdown.h"

namespace {

class MainFramePanesPictureTest : public MessageViewFixture {
  protected:
    MainFramePanesPictureTest() : MessageViewFixture(CreateFlexIODevice) {}

    void Type(CTerminalWnd& terminal, const QString& text) {
        terminal.GetCommandEdit()->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(terminal.GetCommandEdit(), &press);
    }

    PtyReceiver receiver;
    QTemporaryDir dir;
    QtProfileStore store{dir.filePath(QStringLiteral("Tessaview.ini"))};
    AppState state;
    RecordingSessionShutdown sessions;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFramePanesPictureTest, PanesShowTheReceiversTrafficAndThePanelItsTexts) {
    frame = std::make_unique<CMainFrame>(services, sessions, store, state);
    ASSERT_TRUE(frame->Create());
    frame->resize(1100, 830);
    frame->show();
    ASSERT_NE(MainFrameTestProbe(*frame).GetCommunicationWnd(), nullptr);
    ASSERT_NE(MainFrameTestProbe(*frame).GetTerminalWnd(), nullptr);

    ASSERT_TRUE(configurator->Events().RegisterEventWindow(probe.Handle()));
    ASSERT_TRUE(
        configurator->Channel(kPort).OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
    ASSERT_TRUE(Spin([&] { return !probe.connections.empty(); }));

    frame->ShowTerminal();
    CTerminalWnd& terminal = *MainFrameTestProbe(*frame).GetTerminalWnd();
    // The focus follows once the window system has activated the frame.
    EXPECT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == terminal.GetCommandEdit(); }));
    Type(terminal, QStringLiteral("[PING]"));
    Type(terminal, QStringLiteral("[DATUM]"));
    // Each command and its reply: two lines out, two in, in both panes.
    ASSERT_TRUE(Spin([&] {
        return terminal.GetOutputTree()->RowCount() >= 4 &&
               MainFrameTestProbe(*frame).GetCommunicationWnd()->GetTree()->RowCount() >= 4;
    }));

    frame->SetInfoRtkMode(false, "");
    frame->SetInfoCorrections("RTCM3");
    frame->SetInfoAgeLimit("30");
    frame->SetInfoNavigation({"12.5", "N 45 30.0000", "W 73 34.0000", "", "9", "12", "9", "1.8", "0.9", "1.5",
                              "RTK fixed", "Nav valid 3D", "4", "48600", "2200"});
    EXPECT_EQ(MainFrameTestProbe(*frame).GetInfoPanel()->Shown()[1].ageBar->position, 18);

    const QImage picture = frame->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(MainFrameTestProbe(*frame).GetInfoPanel()->isVisible());
    EXPECT_GT(MainFrameTestProbe(*frame).GetInfoPanel()->height(), 0);
    if (const char* path = std::getenv("TESSAVIEW_GRAB")) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(path)));
    }

    EXPECT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    frame.reset();
}

// The default size with the fullest status bar: connected, logging into a dated folder and both
// batteries running down. The local time stays whole at the right end; the log file's pane gives
// way, and its tooltip holds the whole text.
TEST_F(MainFramePanesPictureTest, AtTheDefaultSizeTheFullestStatusBarShowsTheWholeLocalTime) {
    frame = std::make_unique<CMainFrame>(services, sessions, store, state);
    ASSERT_TRUE(frame->Create());
    frame->resize(1100, 830);
    frame->show();
    ASSERT_TRUE(configurator->Events().RegisterEventWindow(probe.Handle()));
    ASSERT_TRUE(
        configurator->Channel(kPort).OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
    ASSERT_TRUE(Spin([&] { return !probe.connections.empty(); }));

    frame->SetControlPortText(
        QStringLiteral("Connected Port: %1 ").arg(QString::fromStdString(receiver.SlavePath())));
    const QString log = QStringLiteral("/home/surveyor/Documents/Tessaview logs/261215/KM7510_0759350A.DAT");
    frame->SetLogFile(log);
    frame->SetBattery1Status(BatteryState::RunningDown);
    frame->SetBattery2Status(BatteryState::RunningDown);
    // The longest day and month names (until the frame's next tick).
    CStatusPaneBar* bar = MainFrameTestProbe(*frame).GetStatusBar();
    bar->SetPaneText(MainFrameStatusBar::kPaneLocalTime,
                     QStringLiteral("Wednesday, September 30, 2026 23:59:59"));
    ASSERT_TRUE(PumpUntil([&] { return bar->PaneLabel(MainFrameStatusBar::kPaneLocalTime)->isVisible(); }));
    PumpEvents();

    if (const char* path = std::getenv("TESSAVIEW_GRAB")) {
        EXPECT_TRUE(frame->grab().save(QString::fromLocal8Bit(path)));
    }
    for (int id : {MainFrameStatusBar::kPaneControlPort, MainFrameStatusBar::kPaneBattery1,
                   MainFrameStatusBar::kPaneBattery2, MainFrameStatusBar::kPaneLocalTime}) {
        QLabel* label = bar->PaneLabel(id);
        const QRect shown(label->mapTo(frame.get(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(frame->rect().contains(shown)) << id;
        EXPECT_GE(label->width(), label->sizeHint().width()) << id;
    }
    EXPECT_EQ(bar->GetPaneText(MainFrameStatusBar::kPaneLogFile), QStringLiteral("Logging to File ") + log);
    EXPECT_EQ(bar->PaneLabel(MainFrameStatusBar::kPaneLogFile)->toolTip(),
              QStringLiteral("Logging to File ") + log);

    EXPECT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    frame.reset();
}

}  // namespace
