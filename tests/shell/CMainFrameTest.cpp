#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>
#include <clocale>

#include "frameapi/CatalogIds.h"
#include "frameapi/PlaybackStateSource.h"
#include "shell/CAboutDlg.h"
#include "shell/CDockBarTools.h"
#include "shell/CMainFrame.h"
#include "shell/CMainView.h"
#include "shell/CMessageTab.h"
#include "shell/CStatusPaneBar.h"
#include "shell/CTaskPanelWnd.h"
#include "shell/MainFramePanes.h"
#include "shell/MainFrameStatusBar.h"
#include "tests/shell/FrameTestFixture.h"
#include "tests/shell/RecordingView.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/TextContrast.h"
#include "tests/supportqt/WidgetPicture.h"
#include "widgets/CDockingPaneWnd.h"

namespace {

// The program's playback as it answers the frame.
class FakePlayback : public PlaybackStateSource {
  public:
    PlaybackState state = PlaybackState::Stopped;
    PlaybackState GetPlaybackState() const override { return state; }
};

using CMainFrameTest = FrameTestFixture<>;

const int kViewIds[] = {50008, 50112, 50133, 50109, 50108, 50134, 50135, 50115, 50136};
const int kDialogIds[] = {51010, 51008, 51007, 51009, 51011, 51012, 51013, 51014, 51015};

TEST_F(CMainFrameTest, StartUpRegistersNothingButWhatExistsAndOpensNoPort) {
    CMessageTab* tabs = frame->GetTabHost();
    ASSERT_NE(tabs, nullptr);
    // No message view or tool dialog is part of the program yet, so there is no tab.
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetViewCount(), 0u);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetDialogCount(), 0u);
    for (int id : kViewIds) EXPECT_EQ(frame->FindView(id), nullptr) << id;
    for (int id : kDialogIds) EXPECT_EQ(MainFrameTestProbe(*frame).FindConfigDialog(id), nullptr) << id;
    EXPECT_EQ(frame->GetSimulationState(), PlaybackState::NoPlayback);
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsPortActive());
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_EQ(MainFrameTestProbe(*frame).GetStatusBar()->GetPaneText(MainFrameStatusBar::kPaneControlPort),
              QStringLiteral("Control port: not connected"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview"));
    EXPECT_EQ(frame->GetAppMode(), AppMode::Standard);
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsTimerRunning());
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(CMainFrameTest, StatusPanesStandInOrderWithTheirFirstTexts) {
    EXPECT_EQ(MainFrameTestProbe(*frame).GetStatusBar()->PaneIds(),
              (std::vector<int>{173, 119, 171, 172, 0, 129}));
    for (int id : {119, 171, 172})
        EXPECT_EQ(MainFrameTestProbe(*frame).GetStatusBar()->GetPaneText(id), QString()) << id;
}

TEST_F(CMainFrameTest, LocalTimePaneShowsTheTimeWithEnglishNamesUnderAnyLocale) {
    // Day and month names must not follow a German desktop.
    const char* previous = std::setlocale(LC_TIME, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_TIME, "de_DE.UTF-8");
    MainFrameTestProbe(*frame).UpdateLocalTime();
    std::setlocale(LC_TIME, saved.c_str());
    const QString text = MainFrameTestProbe(*frame).GetStatusBar()->GetPaneText(MainFrameStatusBar::kPaneLocalTime);
    static const QRegularExpression format(QStringLiteral(
        "^(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), "
        "(January|February|March|April|May|June|July|August|September|October|November|December) "
        "[0-3][0-9], [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-6][0-9]$"));
    EXPECT_TRUE(format.match(text).hasMatch()) << text.toStdString();
}

TEST_F(CMainFrameTest, LogFilePaneShowsTheLoggingStateInItsColours) {
    frame->resize(1100, 830);
    frame->show();
    CStatusPaneBar& bar = *MainFrameTestProbe(*frame).GetStatusBar();
    // Its text as drawn on its own background reads as body text does.
    const auto drawnContrast = [&] {
        PumpEvents();
        const QWidget* text = bar.PaneLabel(119);
        return TextContrast(frame->grab(QRect(text->mapTo(frame.get(), QPoint(0, 0)), text->size())).toImage());
    };
    frame->SetLogFile(QStringLiteral("/data/logs/KM0101.DAT"));
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_EQ(bar.GetPaneText(119), QStringLiteral("Logging to File /data/logs/KM0101.DAT"));
    EXPECT_EQ(bar.GetPaneTextColor(119), QColor(0, 0, 0));
    EXPECT_EQ(bar.GetPaneBackground(119), QColor(128, 255, 128));
    EXPECT_GE(drawnContrast(), 4.5);

    frame->SetLogFile(QString());
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_EQ(bar.GetPaneText(119), QStringLiteral("Log File: None"));
    EXPECT_EQ(bar.GetPaneBackground(119), QColor(128, 128, 255));
    EXPECT_GE(drawnContrast(), 4.5);
    SaveWidgetPicture(bar, QStringLiteral("status-bar-log-file-none.png"), PictureSize::kAsItIs);
}

struct BatteryCase {
    BatteryState state;
    const char* text1;
    const char* text2;
    QColor text;
    QColor background;
};

TEST_F(CMainFrameTest, BatteryPanesFollowTheTableWithTheirOwnTexts) {
    const BatteryCase cases[] = {
        {BatteryState::NotInstalled, "Battery 1 Not Installed", "Battery 2 Not Installed", QColor(),
         QColor()},
        {BatteryState::Replace, "Battery 1 : Time To Replace", "Battery 2: Time To Replace",
         QColor(255, 255, 255), QColor(128, 0, 0)},
        {BatteryState::RunningDown, "Battery 1 : Starting to Run Down", "Battery 2: Starting to Run Down",
         QColor(0, 0, 0), QColor(255, 128, 0)},
        {BatteryState::Good, "Battery 1 : Good", "Battery 2 : Good", QColor(255, 255, 255),
         QColor(0, 128, 0)},
    };
    for (const BatteryCase& c : cases) {
        frame->SetBattery1Status(c.state);
        frame->SetBattery2Status(c.state);
        EXPECT_EQ(MainFrameTestProbe(*frame).GetStatusBar()->GetPaneText(171), QString::fromLatin1(c.text1))
            << int(c.state);
        EXPECT_EQ(MainFrameTestProbe(*frame).GetStatusBar()->GetPaneText(172), QString::fromLatin1(c.text2))
            << int(c.state);
        for (int pane : {171, 172}) {
            EXPECT_EQ(MainFrameTestProbe(*frame).GetStatusBar()->GetPaneTextColor(pane), c.text) << int(c.state);
            EXPECT_EQ(MainFrameTestProbe(*frame).GetStatusBar()->GetPaneBackground(pane), c.background)
                << int(c.state);
        }
    }
}

TEST_F(CMainFrameTest, ConnectedPortGoesIntoTheTitle) {
    frame->SetConnectedPort(QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview: /dev/ttyUSB0"));
    frame->SetConnectedPort(QString());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaview"));
}

TEST_F(CMainFrameTest, SplashEndsAtTheThirdTickOfTheTimer) {
    CAboutDlg* splash = MainFrameTestProbe(*frame).GetSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    MainFrameTestProbe(*frame).OnTimer(CMainFrame::kTimerId + 1);  // another timer leaves the countdown alone
    MainFrameTestProbe(*frame).OnTimer(CMainFrame::kTimerId);
    MainFrameTestProbe(*frame).OnTimer(CMainFrame::kTimerId);
    EXPECT_TRUE(splash->isVisible());
    MainFrameTestProbe(*frame).OnTimer(CMainFrame::kTimerId);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(splash->result(), QDialog::Accepted);
    MainFrameTestProbe(*frame).OnTimer(CMainFrame::kTimerId);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetSplashCountdown(), 0);
    EXPECT_FALSE(splash->isVisible());
}

TEST_F(CMainFrameTest, SplashOkEndsItAtOnce) {
    MainFrameTestProbe(*frame).GetSplash()->GetOkButton()->click();
    EXPECT_FALSE(MainFrameTestProbe(*frame).GetSplash()->isVisible());
    EXPECT_EQ(MainFrameTestProbe(*frame).GetSplash()->GetVersionText(), QStringLiteral("Version: 1.2.38"));
}

class ViewRegistryTest : public CMainFrameTest {
  protected:
    void SetUp() override {
        CMainFrameTest::SetUp();
        CMessageTab* tabs = frame->GetTabHost();
        dashboard = new RecordingView(services, &log, "dashboard", 5, tabs);
        pvt = new RecordingView(services, &log, "pvt", 2, tabs);
        raw = new RecordingView(services, &log, "raw", 2, tabs);
        ASSERT_TRUE(frame->AddView(50008, dashboard));
        dashboard->SendShow(true);
        ASSERT_TRUE(frame->AddView(50112, pvt));
        ASSERT_TRUE(frame->AddView(50136, raw));
    }
    QStringList Captions() const {
        QStringList captions;
        for (int i = 0; i < frame->GetTabHost()->count(); ++i) captions << frame->GetTabHost()->tabText(i);
        return captions;
    }

    std::vector<std::string> log;
    RecordingView* dashboard = nullptr;
    RecordingView* pvt = nullptr;
    RecordingView* raw = nullptr;
};

TEST_F(ViewRegistryTest, AddViewTitlesAndNumbersTheViewAndListsOnlyFlagBit1Views) {
    EXPECT_EQ(dashboard->GetTitle(), QStringLiteral("Dashboard"));
    EXPECT_EQ(pvt->GetTitle(), QStringLiteral("PVT"));
    EXPECT_EQ(raw->GetTitle(), QStringLiteral("View Raw Data"));
    EXPECT_EQ(pvt->GetViewId(), 50112);
    EXPECT_EQ(Captions(), QStringList({"Dashboard"}));
    EXPECT_EQ(MainFrameTestProbe(*frame).GetViewCount(), 3u);
    ASSERT_EQ(MainFrameTestProbe(*frame).GetViewItems().size(), 2u);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetViewItems()[0].id, 50112);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetViewItems()[0].imageId, -1);
    EXPECT_FALSE(MainFrameTestProbe(*frame).GetViewItems()[0].visible);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetViewItems()[1].name, QStringLiteral("View Raw Data"));
}

TEST_F(ViewRegistryTest, FindViewWalksTheWholeRegistry) {
    EXPECT_EQ(frame->FindView(50136), raw);
    EXPECT_EQ(frame->FindView(50008), dashboard);
    EXPECT_EQ(frame->FindView(190), nullptr);
}

TEST_F(ViewRegistryTest, AViewRegisteredByItsMakerIsMadeOnceWhenFirstShownOrLookedFor) {
    int made = 0;
    RecordingView* nmea = nullptr;
    const auto maker = [&] {
        ++made;
        nmea = new RecordingView(services, &log, "nmea", 2, frame->GetTabHost());
        return nmea;
    };
    frame->AddViewWhenOpened(50115, maker);
    frame->AddViewWhenOpened(50135, maker);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetViewCount(), 5u);
    EXPECT_EQ(Captions(), QStringList({"Dashboard"}));

    // Shown: made, numbered, titled by its row and given its tab.
    frame->ShowView(50115);
    ASSERT_EQ(made, 1);
    EXPECT_EQ(nmea->GetViewId(), 50115);
    EXPECT_EQ(nmea->GetTitle(), QStringLiteral("NMEA"));
    EXPECT_EQ(Captions(), QStringList({"Dashboard", "NMEA"}));
    EXPECT_EQ(frame->GetTabHost()->currentWidget(), nmea);
    EXPECT_EQ(frame->FindView(50115), nmea);
    // Closed and shown again: the same view.
    MainFrameTestProbe(*frame).CloseAll();
    frame->ShowView(50115);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Captions(), QStringList({"Dashboard", "NMEA"}));

    // Looked for: made without a tab.
    RecordingView* found = dynamic_cast<RecordingView*>(frame->FindView(50135));
    EXPECT_EQ(made, 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetViewId(), 50135);
    EXPECT_EQ(frame->FindView(50135), found);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(Captions(), QStringList({"Dashboard", "NMEA"}));
    EXPECT_EQ(MainFrameTestProbe(*frame).GetViewCount(), 5u);
}

TEST_F(ViewRegistryTest, AMakerThatMakesNothingLeavesNoView) {
    frame->AddViewWhenOpened(50115, [] { return nullptr; });
    frame->ShowView(50115);
    EXPECT_EQ(frame->FindView(50115), nullptr);
    EXPECT_EQ(Captions(), QStringList({"Dashboard"}));
    EXPECT_EQ(MainFrameTestProbe(*frame).GetViewCount(), 3u);
}

TEST_F(CMainFrameTest, ADialogRegisteredByItsMakerIsListedNowAndMadeOnceWhenFirstShownOrLookedFor) {
    int made = 0;
    const auto maker = [&] {
        ++made;
        auto* dialog = new QDialog;
        dialog->setParent(frame.get(), Qt::Dialog);
        return dialog;
    };
    frame->AddConfigDialog(51010, maker(), 214);
    frame->AddConfigDialogWhenOpened(51015, maker, 210);
    frame->AddConfigDialogWhenOpened(51016, maker, 211);
    ASSERT_EQ(made, 1);
    // Listed in order, made or not.
    MainFrameTestProbe probe(*frame);
    EXPECT_EQ(probe.GetDialogCount(), 3u);
    ASSERT_EQ(probe.GetDialogItems().size(), 3u);
    EXPECT_EQ(probe.GetDialogItems()[1].id, 51015);
    EXPECT_EQ(probe.GetDialogItems()[1].imageId, 210);
    EXPECT_EQ(probe.GetDialogItems()[1].window, nullptr);

    // Shown: made and shown; shown again: the same one.
    probe.ShowConfigDialog(51015);
    ASSERT_EQ(made, 2);
    QDialog* shown = probe.FindConfigDialog(51015);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(probe.GetDialogItems()[1].window, shown);
    probe.CloseAll();
    EXPECT_FALSE(shown->isVisible());
    probe.ShowConfigDialog(51015);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(shown->isVisible());

    // Looked for: made, not shown.
    QDialog* found = probe.FindConfigDialog(51016);
    EXPECT_EQ(made, 3);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->isVisible());
    EXPECT_EQ(probe.FindConfigDialog(51016), found);
    EXPECT_EQ(made, 3);
}

TEST_F(ViewRegistryTest, ShowViewReachesOnlyViewsWithAnItem) {
    frame->ShowView(50008);
    EXPECT_EQ(Captions(), QStringList({"Dashboard"}));
    frame->ShowView(50136);
    frame->ShowView(50112);
    EXPECT_EQ(Captions(), QStringList({"Dashboard", "View Raw Data", "PVT"}));
    EXPECT_EQ(frame->GetTabHost()->currentWidget(), pvt);
    EXPECT_TRUE(MainFrameTestProbe(*frame).GetViewItems()[0].visible);
    frame->ShowView(4242);
    EXPECT_EQ(Captions(), QStringList({"Dashboard", "View Raw Data", "PVT"}));
}

TEST_F(ViewRegistryTest, CloseAllLeavesTheDashboardAndAViewShownAgainGetsItsTabBack) {
    frame->ShowView(50112);
    MainFrameTestProbe(*frame).CloseAll();
    EXPECT_EQ(Captions(), QStringList({"Dashboard"}));
    for (const auto& item : MainFrameTestProbe(*frame).GetViewItems()) EXPECT_FALSE(item.visible);
    frame->ShowView(50112);
    EXPECT_EQ(Captions(), QStringList({"Dashboard", "PVT"}));
}

TEST_F(ViewRegistryTest, MenuAndTaskPanelReachTheViews) {
    frame->OnCommand(32877);  // "View Raw Data"
    EXPECT_EQ(Captions(), QStringList({"Dashboard", "View Raw Data"}));
    CTaskPanelWnd* panel = MainFrameTestProbe(*frame).GetTaskPanel();
    emit panel->ItemClicked(7612);  // "Position, Velocity, Time"
    EXPECT_EQ(Captions(), QStringList({"Dashboard", "View Raw Data", "PVT"}));
    frame->OnCommand(32831);  // "Close All"
    EXPECT_EQ(Captions(), QStringList({"Dashboard"}));
}

TEST_F(CMainFrameTest, ToolDialogsAreRegisteredShownAndHiddenByCommandId) {
    auto* almanac = new QDialog(frame.get());
    frame->AddConfigDialog(51007, nullptr, 206);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetDialogCount(), 0u);
    frame->AddConfigDialog(51007, almanac, 206);
    ASSERT_EQ(MainFrameTestProbe(*frame).GetDialogItems().size(), 1u);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetDialogItems()[0].name, QStringLiteral("Almanac"));
    EXPECT_EQ(MainFrameTestProbe(*frame).GetDialogItems()[0].imageId, 206);
    EXPECT_EQ(MainFrameTestProbe(*frame).FindConfigDialog(51007), almanac);
    EXPECT_EQ(MainFrameTestProbe(*frame).FindConfigDialog(51008), nullptr);
    MainFrameTestProbe(*frame).ShowConfigDialog(51008);
    EXPECT_FALSE(almanac->isVisible());
    frame->OnCommand(32828);  // Post Processing > "Almanac"
    EXPECT_TRUE(almanac->isVisible());
    MainFrameTestProbe(*frame).CloseAll();
    EXPECT_FALSE(almanac->isVisible());
    EXPECT_FALSE(MainFrameTestProbe(*frame).GetDialogItems()[0].visible);
}

TEST_F(CMainFrameTest, EditCommandsReachTheFocusedTextEditor) {
    auto* line = new QLineEdit(MainFrameTestProbe(*frame).GetMainView());
    auto* text = new QPlainTextEdit(MainFrameTestProbe(*frame).GetMainView());
    frame->show();
    frame->activateWindow();
    auto focus = [](QWidget* editor) {
        editor->setFocus();
        return PumpUntil([editor] { return QApplication::focusWidget() == editor; });
    };

    line->setText(QStringLiteral("abc"));
    ASSERT_TRUE(focus(line));
    line->selectAll();
    frame->OnCommand(CommandId::kEditCut);
    EXPECT_EQ(line->text(), QString());
    frame->OnCommand(CommandId::kEditUndo);
    EXPECT_EQ(line->text(), QStringLiteral("abc"));
    line->selectAll();
    frame->OnCommand(CommandId::kEditCopy);
    line->end(false);
    frame->OnCommand(CommandId::kEditPaste);
    EXPECT_EQ(line->text(), QStringLiteral("abcabc"));

    text->setPlainText(QStringLiteral("xy"));
    ASSERT_TRUE(focus(text));
    text->selectAll();
    frame->OnCommand(CommandId::kEditCut);
    EXPECT_EQ(text->toPlainText(), QString());
    frame->OnCommand(CommandId::kEditPaste);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("xy"));
    EXPECT_EQ(line->text(), QStringLiteral("abcabc")) << "only the focused editor takes the command";
}

TEST_F(CMainFrameTest, TheFrameAsksThePrompterItWasGiven) {
    frame->show();
    state.SetFirmwareLoadActive(true);
    frame->close();
    MainFrameTestProbe(*frame).GetToolsBand()->GetButton(CDockBarTools::kPreferences)->trigger();
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[0].text,
              "A Firmware Downline Load is in progress.\nPlease Stop It Before Exiting");
    EXPECT_EQ(prompter.questions[1].icon, PromptIcon::Information);
    EXPECT_TRUE(frame->isVisible()) << "the close waits for the load";
    state.SetFirmwareLoadActive(false);
}

TEST_F(CMainFrameTest, ConnectionsRefusedWhilePlaybackPlaysOrIsPaused) {
    FakePlayback playback;
    frame->SetPlaybackStateSource(&playback);
    for (PlaybackState state : {PlaybackState::Stopped, PlaybackState::Playing, PlaybackState::Paused}) {
        prompter.questions.clear();
        playback.state = state;
        EXPECT_EQ(frame->GetSimulationState(), state);
        frame->OnCommand(32865);
        MainFrameTestProbe(*frame).GetToolsBand()->GetButton(CDockBarTools::kConnections)->trigger();
        if (state == PlaybackState::Stopped) {
            EXPECT_TRUE(prompter.questions.empty());
            continue;
        }
        ASSERT_EQ(prompter.questions.size(), 2u) << int(state);
        for (const auto& q : prompter.questions) {
            EXPECT_EQ(q.text, "Please close the simulation to run port configuration!");
            EXPECT_EQ(q.icon, PromptIcon::Error);
        }
    }
}

TEST_F(CMainFrameTest, PreferencesOnlyShowsItsMessage) {
    frame->OnCommand(32864);
    MainFrameTestProbe(*frame).GetToolsBand()->GetButton(CDockBarTools::kPreferences)->trigger();
    ASSERT_EQ(prompter.questions.size(), 2u);
    for (const auto& q : prompter.questions) {
        EXPECT_EQ(q.text,
                  "This dialog box is under construction.\r\nPlease be patient while we work on it. :)");
        EXPECT_EQ(q.icon, PromptIcon::Information);
    }
}

TEST_F(CMainFrameTest, ToolsBandHoldsTheSixButtonsInOrder) {
    const QList<QAction*> actions = MainFrameTestProbe(*frame).GetToolsBand()->GetToolBar()->actions();
    const QStringList expected = {"User Guide",   "Input Terminal", "View/Edit Profile",
                                  "Data Logging", "Connections",    "Preferences"};
    const int ids[] = {7629, 7624, 7625, 7626, 7627, 7628};
    ASSERT_EQ(actions.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(actions[i]->text(), expected[i]);
        EXPECT_EQ(actions[i]->data().toInt(), ids[i]);
        EXPECT_FALSE(actions[i]->icon().isNull());
    }
    EXPECT_EQ(MainFrameTestProbe(*frame).GetToolsBand()->GetToolBar()->iconSize(), QSize(24, 24));
    EXPECT_EQ(MainFrameTestProbe(*frame).GetToolsBand()->sizeHint().height(), 112);
}

TEST_F(CMainFrameTest, MenuBarCarriesTheSevenMenus) {
    QStringList titles;
    for (QAction* menu : frame->menuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles, QStringList({"&File", "Detailed &Views", "&Post Processing", "Receiver &Setup",
                                   "&Toolbar Buttons", "&Windows", "&Help"}));
}

TEST_F(CMainFrameTest, DockingPanesHaveTheirCaptionsPlacesAndOptions) {
    CDockingPaneWnd* panes = MainFrameTestProbe(*frame).GetDockingPanes();
    struct PaneCase {
        int id;
        const char* caption;
        Qt::DockWidgetArea area;
        bool closable;
        bool floatable;
        bool hasCaption;
    };
    const PaneCase cases[] = {
        {22213, "Communication", Qt::BottomDockWidgetArea, false, false, true},
        {22214, "Input Terminal", Qt::BottomDockWidgetArea, false, false, true},
        {22215, "Views", Qt::LeftDockWidgetArea, true, true, false},
    };
    for (const PaneCase& c : cases) {
        QDockWidget* pane = panes->FindPane(c.id);
        ASSERT_NE(pane, nullptr) << c.id;
        EXPECT_EQ(pane->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(frame->dockWidgetArea(pane), c.area) << c.id;
        EXPECT_EQ(pane->features().testFlag(QDockWidget::DockWidgetClosable), c.closable) << c.id;
        EXPECT_EQ(pane->features().testFlag(QDockWidget::DockWidgetFloatable), c.floatable) << c.id;
        EXPECT_EQ(pane->titleBarWidget()->sizeHint().height() > 0, c.hasCaption) << c.id;
        EXPECT_TRUE(panes->HasWindow(c.id)) << c.id;
    }
    // The main frame's splitters are 3 pixels wide.
    EXPECT_EQ(frame->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, frame.get()), 3);
}

TEST_F(CMainFrameTest, InputTerminalCommandShowsItsPane) {
    QDockWidget* terminal =
        MainFrameTestProbe(*frame).GetDockingPanes()->FindPane(MainFramePanes::kPaneInputTerminal);
    terminal->hide();
    MainFrameTestProbe(*frame).GetToolsBand()->GetButton(CDockBarTools::kInputTerminal)->trigger();
    EXPECT_FALSE(terminal->isHidden());
}

TEST_F(CMainFrameTest, ViewsPaneListsTheThreeGroupsAndTheirItems) {
    CTaskPanelWnd* panel = MainFrameTestProbe(*frame).GetTaskPanel();
    ASSERT_EQ(panel->GroupCount(), 3);
    EXPECT_EQ(panel->GroupCaption(0), QStringLiteral("Detailed Views"));
    EXPECT_EQ(panel->GroupCaption(1), QStringLiteral("Post Processing"));
    EXPECT_EQ(panel->GroupCaption(2), QStringLiteral("Receiver Setup"));
    EXPECT_EQ(panel->GroupItems(0), (std::vector<int>{7612, 7613, 7614, 7615, 7616, 7617, 7618, 7619, 7640, 7641,
                                                      7642, 7643, 7644}));
    EXPECT_EQ(panel->GroupItems(1), (std::vector<int>{7620, 7621, 7645, 7601, 7622}));
    EXPECT_EQ(panel->GroupItems(2), (std::vector<int>{7623, 7631, 7632, 7633, 7634, 7635}));
    EXPECT_EQ(panel->ItemCaption(7633), QStringLiteral("Monitor KM-7410 Batteries"));
    EXPECT_EQ(panel->ItemCaption(7634), QStringLiteral("NTRIP Client"));
    EXPECT_EQ(panel->ItemCaption(7645), QStringLiteral("Charts from a Log File..."));
    for (int id : {7612, 7601, 7633, 7634, 7635, 4004, 4009, 7640, 7644, 7645}) EXPECT_TRUE(panel->HasImage(id)) << id;
}

}  // namespace
