// Every command, "Views" pane item and tools-band button of the main window reaches what it
// opens, through the catalog and the program's composition.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <algorithm>
#include <set>
#include <string>

#include "app/TessaviewHistory.h"
#include "app/TessaviewParts.h"
#include "app/TessaviewProgram.h"
#include "app/TessaviewServices.h"
#include "base/BasePosition.h"
#include "basestation/qt/CConfigureBaseStationDlg.h"
#include "charts/qt/ChartsFromLogDlg.h"
#include "charts/qt/PositionChartView.h"
#include "logtools/qt/CConfigureObsforgeDlg.h"
#include "logtools/qt/DumpZeph.h"
#include "ntrip/qt/CConfigureNtripClientDlg.h"
#include "receiversetup/qt/CConfigureBrasketBattery.h"
#include "connection/BaudRates.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIOMessages.h"
#include "frameapi/CatalogIds.h"
#include "platform/qt/QtProfileStore.h"
#include "service/TessaviewStartupRun.h"
#include "shell/AppState.h"
#include "shell/CDockBarTools.h"
#include "shell/CInfoPanel.h"
#include "shell/CMainFrame.h"
#include "shell/CMainMenu.h"
#include "shell/CMessageTab.h"
#include "shell/CTaskPanelWnd.h"
#include "shell/MainFramePanes.h"
#include "app/TessaviewViews.h"
#include "shell/ViewToolCatalog.h"
#include "tests/app/StandInView.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimMovingFix.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFile.h"
#include "tests/supportnet/TestNtripCaster.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"
#include "views/CNewMessageViewPvt1b.h"
#include "widgets/CDockingPaneWnd.h"

namespace {

using Row = ViewToolCatalog::Row;
using Kind = ViewToolCatalog::Kind;

// A frame made through TessaviewParts.
class PartsFixture : public ::testing::Test {
  protected:
    void Make() {
        store = std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini")));
        frame = std::make_unique<CMainFrame>(services.Windows(), parts.Sessions(), *store, state, &parts);
        ASSERT_TRUE(frame->Create());
    }
    // True when the row's target is the one on show: the current tab, or a visible dialog.
    bool IsShown(const Row& row) const {
        if (row.kind == Kind::View) {
            TabbedView* view = frame->FindView(row.targetId);
            return view && frame->GetTabHost()->currentWidget() == view->ViewWidget();
        }
        QDialog* dialog = MainFrameTestProbe(*frame).FindConfigDialog(row.targetId);
        return dialog && dialog->isVisible();
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    AppState state;
    TessaviewServices services{prompter};
    TessaviewParts parts{services};
    std::unique_ptr<QtProfileStore> store;
    std::unique_ptr<CMainFrame> frame;
};

// Every row built by a stand-in: each menu command and pane item opens its own row's target.
class CatalogRoutingTest : public PartsFixture {
  protected:
    void SetUp() override {
        PartsFixture::SetUp();
        for (const Row& row : TessaviewViews::Catalog().Rows()) {
            if (row.kind == Kind::View) {
                const int flags = row.targetId == ViewId::kDashboard ? 5 : 2;
                parts.SetViewMaker(row.targetId, [flags](QWidget* host, CMainFrame&) {
                    return new StandInView(host, flags);
                });
            } else {
                parts.SetToolMaker(row.targetId, [](CMainFrame& owner) {
                    auto* dialog = new QDialog;
                    dialog->setParent(&owner, Qt::Dialog);
                    return dialog;
                });
            }
        }
        Make();
    }
};

TEST_F(CatalogRoutingTest, EveryRowIsBuiltInCatalogOrderAndTheDashboardIsTheFirstTab) {
    EXPECT_EQ(MainFrameTestProbe(*frame).GetViewCount(), 14u);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetDialogCount(), 11u);
    ASSERT_EQ(frame->GetTabHost()->count(), 1);
    EXPECT_EQ(frame->GetTabHost()->tabText(0), QStringLiteral("Dashboard"));
    std::vector<int> dialogOrder;
    for (const auto& item : MainFrameTestProbe(*frame).GetDialogItems()) dialogOrder.push_back(item.id);
    EXPECT_EQ(dialogOrder,
              (std::vector<int>{51010, 51008, 51017, 51007, 51009, 51011, 51012, 51013, 51014, 51015, 51016}));
    EXPECT_EQ(MainFrameTestProbe(*frame).GetDialogItems()[0].imageId, 214);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetDialogItems()[8].imageId, 210);
    EXPECT_EQ(MainFrameTestProbe(*frame).GetDialogItems()[9].imageId, 211);
}

TEST_F(CatalogRoutingTest, TheMadeFrameIsTheFramesWindowNavigatorAndTabHostUntilItGoes) {
    const TessaviewParts::FrameWindow made = parts.MadeFrame();
    EXPECT_EQ(made.window, frame.get());
    EXPECT_EQ(made.views, static_cast<ViewNavigator*>(frame.get()));
    EXPECT_EQ(made.tabs, frame->GetTabHost());
    frame.reset();
    const TessaviewParts::FrameWindow gone = parts.MadeFrame();
    EXPECT_EQ(gone.window, nullptr);
    EXPECT_EQ(gone.views, nullptr);
    EXPECT_EQ(gone.tabs, nullptr);
}

TEST_F(CatalogRoutingTest, EachMenuCommandAndPaneItemOpensItsOwnTarget) {
    for (const Row& row : TessaviewViews::Catalog().Rows()) {
        if (row.menuCommand == 0) continue;
        QAction* command = MainFrameTestProbe(*frame).GetMainMenu()->FindCommand(row.menuCommand);
        ASSERT_NE(command, nullptr) << row.className;
        EXPECT_EQ(command->text(), QString::fromLatin1(row.menuCaption));
        command->trigger();
        EXPECT_TRUE(IsShown(row)) << "menu " << row.menuCommand << " -> " << row.className;
        MainFrameTestProbe(*frame).CloseAll();
        EXPECT_FALSE(IsShown(row)) << row.className;
        emit MainFrameTestProbe(*frame).GetTaskPanel()->ItemClicked(row.taskItem);
        EXPECT_TRUE(IsShown(row)) << "item " << row.taskItem << " -> " << row.className;
        MainFrameTestProbe(*frame).CloseAll();
    }
}

TEST_F(CatalogRoutingTest, TheThreeTargetMenusAndPaneGroupsListTheRowsInOrder) {
    const QList<QAction*> menus = frame->menuBar()->actions();
    const auto& sections = ViewToolCatalog::Sections();
    for (int section = 0; section < int(sections.size()); ++section) {
        // File comes first, then the sections.
        QMenu* menu = menus[section + 1]->menu();
        EXPECT_EQ(menu->title(), QString::fromLatin1(sections[section].menuCaption));
        std::vector<int> commands;
        for (QAction* item : menu->actions()) commands.push_back(item->data().toInt());
        std::vector<int> rowCommands;
        std::vector<int> rowItems;
        for (const Row* row : TessaviewViews::Catalog().RowsOf(section)) {
            rowCommands.push_back(row->menuCommand);
            rowItems.push_back(row->taskItem);
        }
        EXPECT_EQ(commands, rowCommands) << section;
        EXPECT_EQ(MainFrameTestProbe(*frame).GetTaskPanel()->GroupItems(section), rowItems) << section;
    }
}

TEST(ViewToolCatalogTest, IdsAreUniqueAndEveryTaskImageIsRegistered) {
    std::set<int> commands, items, targets;
    for (const Row& row : TessaviewViews::Catalog().Rows()) {
        if (row.menuCommand != 0) {
            EXPECT_TRUE(commands.insert(row.menuCommand).second) << row.className;
        }
        if (row.taskItem != 0) {
            EXPECT_TRUE(items.insert(row.taskItem).second) << row.className;
        }
        EXPECT_TRUE(targets.insert(row.targetId).second) << row.className;
        EXPECT_EQ(row.kind == Kind::Tool, row.imageId > 0) << row.className;
        EXPECT_EQ(row.menuCommand == 0, row.section < 0) << row.className;
    }
    const std::vector<int>& strip = TessaviewViews::Catalog().TaskImageStrip();
    for (int item : items)
        EXPECT_NE(std::find(strip.begin(), strip.end(), item), strip.end()) << "no image for item " << item;
    EXPECT_EQ(TessaviewViews::Catalog().FindByCommand(0), nullptr);
    EXPECT_EQ(TessaviewViews::Catalog().FindByTaskItem(0), nullptr);
}

class ProgramCompositionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TessaviewProgram>(
            services.Windows(), services.Io(), parts.Sessions(),
            std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini"))), &parts);
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainWnd();
    }
    void TearDown() override {
        app->ExitInstance();
        app.reset();
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TessaviewServices services{prompter};
    TessaviewParts parts{services};
    std::unique_ptr<TessaviewProgram> app;
    CMainFrame* frame = nullptr;
};

TEST_F(ProgramCompositionTest, EveryViewAndToolCommandReachesItsTarget) {
    for (const Row& row : TessaviewViews::Catalog().Rows()) {
        const bool registered = row.kind == Kind::View
                                    ? frame->FindView(row.targetId) != nullptr
                                    : MainFrameTestProbe(*frame).FindConfigDialog(row.targetId) != nullptr;
        EXPECT_TRUE(registered) << row.className;
        if (!registered || row.menuCommand == 0) continue;
        frame->OnCommand(row.menuCommand);
        const bool shown =
            row.kind == Kind::View
                ? frame->GetTabHost()->currentWidget() == frame->FindView(row.targetId)->ViewWidget()
                : MainFrameTestProbe(*frame).FindConfigDialog(row.targetId)->isVisible();
        EXPECT_TRUE(shown) << row.className;
        MainFrameTestProbe(*frame).CloseAll();
    }
}

struct BandCase {
    int button;
    int command;         // the same action from the "Toolbar Buttons" menu
    const char* dialog;  // the band's dialog it shows; null for the others
};

TEST_F(ProgramCompositionTest, ThePositionViewsPanelTextsReachTheInformationPanel) {
    auto* pvt = qobject_cast<CNewMessageViewPvt1b*>(frame->FindView(ViewId::kPvt)->ViewWidget());
    ASSERT_NE(pvt, nullptr);
    CInfoPanel& panel = *MainFrameTestProbe(*frame).GetInfoPanel();
    auto corrections = [&panel] { return panel.Shown()[InfoPanelModel::kRoverBase].blocks[0][1].value; };
    ASSERT_EQ(corrections(), "none");
    // Positions corrected by the correction service, played back to the shown view through the
    // program's receiver model: the view names the corrections in the panel.
    std::string log;
    for (uint32_t second : {1u, 2u}) {
        log += BuildFrame("[PVT1B]", FrameHeader{2250, second * 1000, SimMovingFix::kForm, 0},
                          PvtCompactPayload(SimMovingFix::Frame(second)));
    }
    const TempFile playback(log);
    for (const Row& row : TessaviewViews::Catalog().Rows()) {
        if (row.kind == Kind::View && row.targetId == ViewId::kPvt) frame->OnCommand(row.menuCommand);
    }
    ASSERT_TRUE(pvt->IsViewShown());
    ASSERT_TRUE(services.Io().Playback().OpenPlaybackFile(playback.Path().string() + ",0,r,b,ZEPH,0"));
    EXPECT_TRUE(PumpUntil([&] { return corrections() == "Helioray "; }));
    EXPECT_EQ(corrections(), "Helioray ");
    services.Io().Playback().ClosePlaybackFile();
}

TEST_F(ProgramCompositionTest, AChartIsMadeWhenFirstOpenedAndShowsTheHistoryRecordedBefore) {
    // Closed charts are not made: the history records without them.
    EXPECT_TRUE(frame->findChildren<ChartViewBase*>().isEmpty());
    std::string log;
    constexpr uint32_t kSeconds = 12;
    for (uint32_t second = 1; second <= kSeconds; ++second)
        log += BuildFrame("[PVT1B]", FrameHeader{2250, second * 1000, SimMovingFix::kForm, 0},
                          PvtCompactPayload(SimMovingFix::Frame(second)));
    const TempFile playback(log);
    ASSERT_TRUE(services.Io().Playback().OpenPlaybackFile(playback.Path().string() + ",0,r,b,ZEPH,0"));
    const ReceiverHistory& live = services.History().Live();
    ASSERT_TRUE(PumpUntil([&] { return live.Last() && *live.Last() - *live.First() >= kSeconds - 1; }));
    services.Io().Playback().ClosePlaybackFile();
    EXPECT_TRUE(frame->findChildren<ChartViewBase*>().isEmpty());

    // Opened by its menu command: made now, it shows every fix recorded while it did not exist.
    const Row* row = TessaviewViews::Catalog().FindByCommand(CommandId::kViewChartPosition);
    ASSERT_NE(row, nullptr);
    frame->OnCommand(row->menuCommand);
    auto* chart = dynamic_cast<PositionChartView*>(frame->FindView(ViewId::kChartPosition));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(frame->GetTabHost()->currentWidget(), chart->ViewWidget());
    ASSERT_TRUE(PumpUntil([&] { return chart->Data().Samples().size() >= kSeconds; }));
    const std::vector<HistoryFixSample>& samples = chart->Data().Samples();
    EXPECT_EQ(samples.size(), size_t(kSeconds));
    EXPECT_EQ(samples.front().time, *live.First());
    EXPECT_EQ(samples.back().time, *live.Last());
    // The others stay unmade until they are opened.
    EXPECT_EQ(frame->findChildren<ChartViewBase*>().size(), 1);
}

TEST_F(ProgramCompositionTest, TheLargeToolDialogsAreMadeWhenFirstOpenedAndShowWhatWasSetBefore) {
    EXPECT_TRUE(frame->findChildren<CConfigureBaseStationDlg*>().isEmpty());
    EXPECT_TRUE(frame->findChildren<CConfigureNtripClientDlg*>().isEmpty());
    EXPECT_TRUE(frame->findChildren<CConfigureObsforgeDlg*>().isEmpty());
    EXPECT_TRUE(frame->findChildren<DumpZeph*>().isEmpty());
    EXPECT_TRUE(frame->findChildren<ChartsFromLogDlg*>().isEmpty());
    // The others are made with the frame.
    EXPECT_EQ(frame->findChildren<CConfigureBrasketBattery*>().size(), 1);

    // A base position set while the dialog did not exist is the one it shows when opened.
    parts.Sessions().Base().Session().UsePosition(
        *BasePosition::FromGeodetic({46.947456, 7.440462, 603.25}, 1.5));
    frame->OnCommand(CommandId::kToolBaseStation);
    const auto made = frame->findChildren<CConfigureBaseStationDlg*>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made[0]->isVisible());
    auto* position = qobject_cast<QLabel*>(made[0]->Control(CConfigureBaseStationDlg::kPositionText));
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(position->text().startsWith(QStringLiteral("In use (typed)")))
        << position->text().toStdString();
    EXPECT_EQ(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kBaseStation), made[0]);
    made[0]->hide();
}

TEST_F(ProgramCompositionTest, EveryToolsBandButtonAndItsMenuCommandReachItsTarget) {
    const BandCase cases[] = {
        {CDockBarTools::kUserGuide, CommandId::kUserGuide, nullptr},
        {CDockBarTools::kInputTerminal, CommandId::kInputTerminal, nullptr},
        {CDockBarTools::kViewEditProfile, CommandId::kViewEditProfile, "CConfigureUserProfileDlg"},
        {CDockBarTools::kDataLogging, CommandId::kDataLogging, "CConfigureLoggingDlg"},
        {CDockBarTools::kConnections, CommandId::kConnections, "CConfigureCOMPortDlg"},
        {CDockBarTools::kPreferences, CommandId::kPreferences, nullptr},
    };
    CDockBarTools* band = MainFrameTestProbe(*frame).GetToolsBand();
    QDockWidget* terminal =
        MainFrameTestProbe(*frame).GetDockingPanes()->FindPane(MainFramePanes::kPaneInputTerminal);
    for (const BandCase& c : cases) {
        for (bool fromMenu : {false, true}) {
            prompter.questions.clear();
            terminal->hide();
            if (fromMenu) {
                MainFrameTestProbe(*frame).GetMainMenu()->FindCommand(c.command)->trigger();
            } else {
                band->GetButton(c.button)->trigger();
            }
            if (c.dialog) {
                QDialog* dialog = c.button == CDockBarTools::kViewEditProfile ? band->GetProfileDialog()
                                  : c.button == CDockBarTools::kDataLogging   ? band->GetLoggingDialog()
                                                                              : band->GetConnectionDialog();
                ASSERT_NE(dialog, nullptr) << c.dialog;
                EXPECT_TRUE(dialog->isVisible()) << c.dialog;
                dialog->hide();
                continue;
            }
            switch (c.button) {
                case CDockBarTools::kUserGuide:
                    // No manual next to the test program: the search is reported.
                    ASSERT_EQ(prompter.questions.size(), 1u) << fromMenu;
                    EXPECT_EQ(prompter.questions[0].text.rfind("Unable to find PDF file starting with ", 0),
                              0u);
                    break;
                case CDockBarTools::kInputTerminal:
                    EXPECT_FALSE(terminal->isHidden()) << fromMenu;
                    break;
                default:
                    ASSERT_EQ(prompter.questions.size(), 1u) << fromMenu;
                    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Information);
                    break;
            }
        }
    }
}

}  // namespace

TEST_F(ProgramCompositionTest, TheRunningNtripClientShowsInTheInformationPanel) {
    PtyReceiver receiver;
    TestNtripCaster caster;
    caster.AddMount("MOUNT", Rtcm3MessageFrame(1074, 100));
    ConnectionSession& connection = parts.Sessions().Connection();
    connection.SelectLinkKind(LINK_COM);
    connection.SetSerialPort(SerialPortChoice{receiver.SlavePath(), "None", false, false});
    connection.SetBaudIndex(BaudIndexOf(57600));
    connection.Connect();
    ASSERT_TRUE(PumpUntil([&] { return connection.IsConnected(); }));
    CInfoPanel& panel = *MainFrameTestProbe(*frame).GetInfoPanel();
    auto corrections = [&panel] { return panel.Shown()[InfoPanelModel::kRoverBase].blocks[0][1].value; };
    ASSERT_EQ(corrections(), "none");

    NtripClientSettings settings;
    settings.caster.host = "127.0.0.1";
    settings.caster.port = caster.Port();
    settings.mountpoint = "MOUNT";
    ASSERT_TRUE(parts.Sessions().Ntrip().Client().Start(settings));
    ASSERT_TRUE(PumpUntil([&] { return receiver.Protocol().RtcmCounts().wholeFrames == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return corrections().rfind("NTRIP MOUNT", 0) == 0; })) << corrections();
    // The receiver's disconnect stops the client, and the line is the receiver's own again.
    parts.Sessions().Disconnect();
    EXPECT_TRUE(PumpUntil([&] { return corrections() == "none"; })) << corrections();
}

TEST_F(ProgramCompositionTest, ACommandLinePortThatWillNotOpenIsToldAsTheDialogTellsIt) {
    TessaviewStartup startup;
    startup.port = dir.filePath(QStringLiteral("no-such-port")).toStdString();
    TessaviewSessions& sessions = parts.Sessions();
    TessaviewStartupRun run(startup, sessions.Connection(), sessions.Ntrip().Client(),
                            sessions.Ntrip().SourcetableFetch(), sessions.Share(), sessions.Gpsd(), prompter,
                            frame->GetTitle().toStdString());
    run.Begin();
    ASSERT_TRUE(PumpUntil([&] { return !prompter.questions.empty(); }));
    EXPECT_EQ(prompter.questions[0].text, "Unable to Connect to port, please consider trying another port. (" +
                                              startup.port + ": No such file or directory)");
    EXPECT_EQ(prompter.questions[0].caption, frame->GetTitle().toStdString());
    EXPECT_FALSE(sessions.Connection().IsConnected());
}
