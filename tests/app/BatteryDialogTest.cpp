// The battery dialog against the simulated receiver: the request fills the fields and feeds the
// main window's two battery panes; later replies move the temperature bars and the verdicts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>

#include "receiversetup/qt/CConfigureBrasketBattery.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "platform/qt/DialogControl.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/AppState.h"
#include "shell/CMainFrame.h"
#include "shell/CStatusPaneBar.h"
#include "shell/MainFrameStatusBar.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/ReceiverDialogFixture.h"
#include "tests/supportqt/RecordingSessionShutdown.h"
#include "tests/supportqt/TextContrast.h"

namespace {

using BatteryDlg = CConfigureBrasketBattery;

class BatteryDialogTest : public ReceiverDialogFixture {
  protected:
    void SetUp() override {
        store = std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini")));
        mainFrame = std::make_unique<CMainFrame>(services, sessions, *store, state);
        ASSERT_TRUE(mainFrame->Create());
        dialog = std::make_unique<BatteryDlg>(services, *mainFrame, mainFrame.get());
    }
    void TearDown() override {
        dialog.reset();
        ReceiverDialogFixture::TearDown();
    }
    QString Field(int id) const { return FindControl<QLineEdit>(*dialog, id)->text(); }
    QProgressBar* Bar(int id) const { return FindControl<QProgressBar>(*dialog, id); }
    QString Pane(int pane) const { return MainFrameTestProbe(*mainFrame).GetStatusBar()->GetPaneText(pane); }
    void Post(const std::string& line) { PostLine(line); }

    std::unique_ptr<QtProfileStore> store;
    AppState state;
    LogFileDevice& receiverLog = configurator.Log();
    RecordingSessionShutdown sessions;
    std::unique_ptr<CMainFrame> mainFrame;
    std::unique_ptr<BatteryDlg> dialog;
};

TEST_F(BatteryDialogTest, RequestFillsTheFieldsAndTheBatteryPanes) {
    Connect();
    dialog->show();
    EXPECT_EQ(Bar(BatteryDlg::kBattery1Bar)->maximum(), 100);
    EXPECT_EQ(Bar(BatteryDlg::kBattery1Bar)->value(), 0);
    FindControl<QPushButton>(*dialog, BatteryDlg::kRequestStatus)->click();
    ASSERT_TRUE(DrainUntil([&] {
        return !Field(BatteryDlg::kStatusLine).isEmpty() && !Field(BatteryDlg::kThresholdLine).isEmpty();
    }));
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[PWALARMLVL]\r\n", kWaitMs));

    EXPECT_EQ(FindControl<QLabel>(*dialog, BatteryDlg::kPowerSource)->text(),
              QStringLiteral("Power Source : Using External Power"));
    EXPECT_EQ(Field(BatteryDlg::kSourceVoltage), QStringLiteral("12.1"));
    EXPECT_EQ(Field(BatteryDlg::kBattery1Voltage), QStringLiteral("7.9"));
    EXPECT_EQ(Field(BatteryDlg::kBattery1Temperature), QStringLiteral("30"));
    EXPECT_EQ(Field(BatteryDlg::kBattery1Verdict),
              QStringLiteral(" - above threshold; battery is operating properly"));
    EXPECT_EQ(Field(BatteryDlg::kBattery2Temperature), QStringLiteral("-5"));
    EXPECT_EQ(Field(BatteryDlg::kBattery2Verdict),
              QStringLiteral(" - under voltage threshold; replace battery soon"));
    EXPECT_EQ(Field(BatteryDlg::kStatusLine), QStringLiteral("[BATSTAT]EXT,0,12.1,7.9,30,GOOD,8.0,-5,LOW"));
    EXPECT_EQ(Field(BatteryDlg::kLowThreshold), QStringLiteral("7.1"));
    EXPECT_EQ(Field(BatteryDlg::kNormalThreshold), QStringLiteral("7.2"));
    EXPECT_EQ(Field(BatteryDlg::kHighThreshold), QStringLiteral("7.3"));
    EXPECT_EQ(Field(BatteryDlg::kThresholdLine), QStringLiteral("[PWALARMLVL]0,7.1,7.2,7.3"));
    EXPECT_EQ(Bar(BatteryDlg::kBattery1Bar)->maximum(), 120);
    EXPECT_EQ(Bar(BatteryDlg::kBattery1Bar)->value(), 75);
    EXPECT_EQ(Bar(BatteryDlg::kBattery2Bar)->value(), 40);
    EXPECT_EQ(state.GetBatteryState(1), BatteryState::Good);
    EXPECT_EQ(state.GetBatteryState(2), BatteryState::RunningDown);
    EXPECT_EQ(Pane(MainFrameStatusBar::kPaneBattery1), QStringLiteral("Battery 1 : Good"));
    EXPECT_EQ(Pane(MainFrameStatusBar::kPaneBattery2), QStringLiteral("Battery 2: Starting to Run Down"));
    SavePicture(*dialog, QStringLiteral("dialogs3-battery.png"));

    // Another source case keeps the sentence; the verdicts and the bars follow the new line.
    Post("[BATSTAT]Ext,0,12.0,6.1,-50,SWITCHED,0.1,80,NONE\r\n");
    EXPECT_EQ(FindControl<QLabel>(*dialog, BatteryDlg::kPowerSource)->text(),
              QStringLiteral("Power Source : Using External Power"));
    EXPECT_EQ(Bar(BatteryDlg::kBattery1Bar)->value(), 0);
    EXPECT_EQ(Bar(BatteryDlg::kBattery2Bar)->value(), 120);
    EXPECT_EQ(Pane(MainFrameStatusBar::kPaneBattery1), QStringLiteral("Battery 1 : Time To Replace"));
    EXPECT_EQ(Pane(MainFrameStatusBar::kPaneBattery2), QStringLiteral("Battery 2 Not Installed"));
    Post("[BATSTAT]BAT2,0,12.0,6.1,20,LOWGOOD,7.5,20,GOOD\r\n");
    EXPECT_EQ(FindControl<QLabel>(*dialog, BatteryDlg::kPowerSource)->text(),
              QStringLiteral("Power Source : Using Battery 2"));
    EXPECT_EQ(Pane(MainFrameStatusBar::kPaneBattery1), QStringLiteral("Battery 1 : Starting to Run Down"));
    EXPECT_EQ(Pane(MainFrameStatusBar::kPaneBattery2), QStringLiteral("Battery 2 : Good"));
}

TEST_F(BatteryDialogTest, EachBatteryStateIsReadableInTheStatusBar) {
    const struct {
        const char* word;  // battery 2's state word in the receiver's reply
        const char* pane;
    } cases[] = {{"NONE", "Battery 2 Not Installed"},
                 {"LOW", "Battery 2: Starting to Run Down"},
                 {"SWITCHED", "Battery 2: Time To Replace"},
                 {"GOOD", "Battery 2 : Good"}};
    Connect();
    mainFrame->resize(1100, 830);
    mainFrame->show();
    dialog->show();
    for (const auto& c : cases) {
        const std::string reply = std::string("[BATSTAT]BAT1,0,12.0,7.9,30,GOOD,7.6,20,") + c.word + "\r\n";
        receiver.Protocol().AddTextOutput("BATSTAT", [reply] { return reply; });
        FindControl<QPushButton>(*dialog, BatteryDlg::kRequestStatus)->click();
        ASSERT_TRUE(DrainUntil([&] {
            return Pane(MainFrameStatusBar::kPaneBattery2) == QString::fromLatin1(c.pane);
        })) << c.word;
        PumpEvents();
        const QWidget* pane =
            MainFrameTestProbe(*mainFrame).GetStatusBar()->PaneLabel(MainFrameStatusBar::kPaneBattery2);
        const QRect onFrame(pane->mapTo(mainFrame.get(), QPoint(0, 0)), pane->size());
        EXPECT_GE(TextContrast(mainFrame->grab(onFrame).toImage()), 4.5) << c.pane;
        SavePicture(*MainFrameTestProbe(*mainFrame).GetStatusBar(),
                    QStringLiteral("status-bar-battery-%1.png").arg(QLatin1String(c.word)));
    }
}

TEST_F(BatteryDialogTest, AFailedSendIsReportedAndChangesNothing) {
    dialog->show();
    FindControl<QPushButton>(*dialog, BatteryDlg::kRequestStatus)->click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(
        prompter.questions[0].text.rfind("Unable to Retrieve Battery Status data from the receiver.", 0), 0u);
    EXPECT_FALSE(state.GetBatteryState(1).has_value());
    EXPECT_TRUE(Field(BatteryDlg::kStatusLine).isEmpty());
}

}  // namespace
