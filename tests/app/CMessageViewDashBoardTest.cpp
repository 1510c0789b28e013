// The dashboard on the real I/O layer with the simulated receiver, feeding a main frame's
// information panel and battery panes.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <cmath>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "frameapi/CatalogIds.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/AppState.h"
#include "shell/CInfoPanel.h"
#include "shell/CMainFrame.h"
#include "tests/sim/SimDashboardOutputs.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/RecordingSessionShutdown.h"
#include "tests/views/SimulatedReceiverViewFixture.h"
#include "views/CDashBoardArtwork.h"
#include "views/CDashBoardGaugeWnd.h"
#include "views/CMessageViewDashBoard.h"
#include "views/CPVTPaneHeliorayImage.h"
#include "views/CPanePVT1B.h"
#include "views/CPaneVelocity.h"
#include "views/CSkyPlotPaneSatelliteLocations.h"
#include "views/CoverageMapArtwork.h"
#include "widgets/CDockingPaneTabbedContainer.h"
#include "widgets/CListCtrlEx.h"

namespace {

using Dashboard = CMessageViewDashBoard;

// A correction-service status naming the satellite.
std::string CorrectionStatus(uint32_t satelliteId) {
    PayloadBuilder p;
    p.U32(satelliteId).U8(1).U8(3).F32(42.5f).F32(1.0f).F32(99.0f).F32(0.5f).U32(0).F32(12.0f).U8(0);
    return BuildFrame("[HRSTATUS1B]", FrameHeader{2250, 1000, 0, 0}, p.Build());
}

// A position moving east at 12.5 m/s, well after the receiver's own frames.
std::string MovingEast() {
    PvtFullValues v = SamplePvtFullValues();
    v.eVel = 12.5f;
    v.nVel = 0.0f;
    return BuildFrame("[PVT1B]", FrameHeader{4000, 1000, 0, 0}, PvtFullPayload(v));
}

bool IsNeedle(const QColor& color) { return color.red() > 150 && color.green() < 110 && color.blue() < 110; }

// Whether the needle covers the point 30 pixels from the gauge's centre in the direction (degrees
// clockwise from up).
bool NeedleCovers(const CDashBoardGaugeWnd& gauge, double direction) {
    const double a = direction * M_PI / 180.0;
    const double centre = CDashBoardArtwork::kGaugeSize / 2.0;
    const QPoint at(int(std::lround(centre + 30 * std::sin(a))), int(std::lround(centre - 30 * std::cos(a))));
    return IsNeedle(gauge.Rendered().pixelColor(at));
}

class CMessageViewDashBoardTest : public SimulatedReceiverViewFixture {
  protected:
    void SetUp() override {
        store = std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini")));
        frame = std::make_unique<CMainFrame>(services, sessions, *store, state);
        ASSERT_TRUE(frame->Create());
        dashboard = std::make_unique<Dashboard>(services, model, skyPlotTable, *frame, *frame, *frame, &host);
        ShowAndConnect(*dashboard, 1000, 800);
    }
    void TearDown() override { dashboard.reset(); }

    // The receiver's own position, sky and correction satellites.
    void FeedSky() {
        SendAndDeliver(receiver.Protocol().BuildBurst("PVT1B", 11) +
                       receiver.Protocol().BuildOutput("HRSATLIST1B"));
        SendAndDeliver(receiver.Protocol().BuildBurst("CHNLSTATUS1B", 11));
    }

    // Waits until the receiver has put text on the line, then delivers everything before it.
    void DeliverOnceSent(const std::string& text) {
        ASSERT_TRUE(WaitUntil([&] { return receiver.SentBytes().find(text) != std::string::npos; })) << text;
        SendAndDeliver("");
    }

    void ClickRefresh(int paneId) {
        QDockWidget* pane = dashboard->GetDockingPanes()->FindPane(paneId);
        ASSERT_NE(pane, nullptr);
        auto* caption = qobject_cast<CDockingPaneTabbedContainer*>(pane->titleBarWidget());
        ASSERT_NE(caption, nullptr);
        caption->ClickButton(CDockingPaneTabbedContainer::kRefreshButtonId);
    }

    // The value of the information panel's row with that label.
    std::string InfoValue(int section, const std::string& label) const {
        for (const auto& block : MainFrameTestProbe(*frame).GetInfoPanel()->Shown()[section].blocks)
            for (const auto& row : block)
                if (row.label == label) return row.value;
        return "(no row " + label + ")";
    }

    QTemporaryDir dir;
    SkyPlotSatelliteTable skyPlotTable;
    AppState state;
    std::unique_ptr<QtProfileStore> store;
    RecordingSessionShutdown sessions;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<Dashboard> dashboard;
};

TEST_F(CMessageViewDashBoardTest, FillsEveryPaneAndTheInformationPanel) {
    // Before any position the summary shows its placeholders.
    EXPECT_EQ(dashboard->PositionSummary().Lines()[2].value, QStringLiteral("XX.XX m"));
    EXPECT_EQ(dashboard->PositionSummary().Lines()[4].value, QStringLiteral("n/a"));

    FeedSky();
    SendAndDeliver(CorrectionStatus(402) + receiver.Protocol().BuildOutput("ECHODGPSB") +
                   receiver.Protocol().BuildOutput("RTKRADIOSTATUS1B") +
                   SimAlertLine("DBA", "ANTENNA OPEN CIRCUIT") + SimAlertLine("PANICA", "<b>TEMP&HIGH</b>"));

    const std::vector<CPanePVT1B::Line> lines = dashboard->PositionSummary().Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].label, QStringLiteral("LAT:"));
    EXPECT_EQ(lines[0].value, QString::fromUtf8("N  46\u00B0 56' 52.8000\""));
    EXPECT_EQ(lines[1].value, QString::fromUtf8("E   7\u00B0 26' 50.6400\""));
    EXPECT_EQ(lines[2].value, QStringLiteral("560.0000 m"));
    EXPECT_EQ(lines[3].value, QStringLiteral("510.5000 m"));
    EXPECT_NE(lines[4].value, QStringLiteral("n/a"));

    // At rest: speed 0 turns the speed needle by -180 degrees to the lower left, heading 0 points up.
    const CPaneVelocity& velocity = dashboard->Velocity();
    EXPECT_EQ(velocity.SpeedGauge().GetText(), QStringLiteral("0.00"));
    EXPECT_TRUE(NeedleCovers(velocity.SpeedGauge(), -135));
    EXPECT_FALSE(NeedleCovers(velocity.SpeedGauge(), 45));
    EXPECT_TRUE(NeedleCovers(velocity.HeadingGauge(), 0));
    EXPECT_FALSE(NeedleCovers(velocity.HeadingGauge(), 135));

    EXPECT_EQ(dashboard->CoverageMap().GetSatelliteId(), 402);
    EXPECT_EQ(dashboard->CoverageMap().ImageName(), "IDR_HELIORAYMAP402");
    EXPECT_EQ(dashboard->SkyPlot().Dots().size(), 8u);

    const CListCtrlEx& alerts = dashboard->AlertList();
    ASSERT_EQ(alerts.GetItemCount(), 2);
    EXPECT_EQ(alerts.GetItemText(0, 1), QStringLiteral("[PANICA]<b>TEMP&HIGH</b>"));
    EXPECT_EQ(alerts.GetItemText(1, 1), QStringLiteral("[DBA]ANTENNA OPEN CIRCUIT"));
    EXPECT_EQ(alerts.GetItemText(0, 0).size(), 17);

    EXPECT_EQ(InfoValue(InfoPanelModel::kRoverBase, "HT: "), "560.0000 m");
    EXPECT_EQ(InfoValue(InfoPanelModel::kSatellites, "Position: "), "8");
    EXPECT_EQ(InfoValue(InfoPanelModel::kSatellites, "Tracked: "), "11");
    EXPECT_EQ(MainFrameTestProbe(*frame).GetInfoPanel()->Model().GetRadioMode(), "Linear/Corner");
    EXPECT_EQ(MainFrameTestProbe(*frame).GetInfoPanel()->Model().GetRadioChannel(), "3");
    EXPECT_EQ(MainFrameTestProbe(*frame).GetInfoPanel()->Model().GetNetworkId(), "12");
    SavePicture(*dashboard, QStringLiteral("views2b-dashboard.png"));
    SavePicture(*MainFrameTestProbe(*frame).GetInfoPanel(), QStringLiteral("views2b-infopanel.png"));
}

TEST_F(CMessageViewDashBoardTest, HeadingNeedleFollowsTheVelocity) {
    FeedSky();
    SendAndDeliver(MovingEast());
    const CPaneVelocity& velocity = dashboard->Velocity();
    EXPECT_EQ(velocity.SpeedGauge().GetText(), QStringLiteral("12.50"));
    EXPECT_EQ(velocity.HeadingGauge().GetText(), QStringLiteral("90.00"));
    EXPECT_TRUE(NeedleCovers(velocity.HeadingGauge(), 90));
    EXPECT_FALSE(NeedleCovers(velocity.HeadingGauge(), 0));
    // 12.5 m/s is 33.75 degrees of travel from the lower left.
    EXPECT_TRUE(NeedleCovers(velocity.SpeedGauge(), -135 + 33.75));
    EXPECT_FALSE(NeedleCovers(velocity.SpeedGauge(), -135));
}

TEST_F(CMessageViewDashBoardTest, RefreshAsksForEverythingAndReadsBatteriesAndRtkMode) {
    ClickRefresh(Dashboard::kHeliorayPane);
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[BATSTAT]\r\n", 5000));
    std::string asked;
    for (const std::string& line : receiver.Protocol().Lines()) asked += line;
    EXPECT_NE(asked.find(Dashboard::kRefreshRequest), std::string::npos) << asked;
    DeliverOnceSent(std::string("[BATSTAT]") + kSimBatteryLine);

    EXPECT_EQ(state.GetBatteryState(1), BatteryState::Good);
    EXPECT_EQ(state.GetBatteryState(2), BatteryState::NotInstalled);
    EXPECT_TRUE(dashboard->IsRtkModeKnown());
    EXPECT_TRUE(MainFrameTestProbe(*frame).GetInfoPanel()->Model().IsRover());
    EXPECT_EQ(InfoValue(InfoPanelModel::kRoverBase, ""), "CMR");

    // A base: the prefix is cut from the mode.
    receiver.Protocol().SetSetting("RTKMODE", "BASEFIXED");
    receiver.Protocol().SetSetting("BATSTAT", "BAT1,0,7.1,7.1,30,LOW,7.0,31,SWITCHED");
    ClickRefresh(Dashboard::kPvtPane);
    DeliverOnceSent("SWITCHED");
    EXPECT_FALSE(MainFrameTestProbe(*frame).GetInfoPanel()->Model().IsRover());
    EXPECT_EQ(InfoValue(InfoPanelModel::kRoverBase, ""), "FIXED");
    EXPECT_EQ(state.GetBatteryState(1), BatteryState::RunningDown);
    EXPECT_EQ(state.GetBatteryState(2), BatteryState::Replace);
}

TEST_F(CMessageViewDashBoardTest, AnRtkModeFieldThatContainsBaseNamesABaseWithAReadableMode) {
    // "BASE" not at the start of the field: the mode is the rest of the field.
    const std::pair<const char*, const char*> replies[] = {{"RTKBASEFIXED", "RTKFIXED"},
                                                           {"FIXEDBASE", "FIXED"}};
    for (const auto& [reply, shown] : replies) {
        receiver.Protocol().SetSetting("RTKMODE", reply);
        ClickRefresh(Dashboard::kPvtPane);
        DeliverOnceSent(reply);
        EXPECT_TRUE(dashboard->IsRtkModeKnown()) << reply;
        EXPECT_FALSE(MainFrameTestProbe(*frame).GetInfoPanel()->Model().IsRover()) << reply;
        EXPECT_EQ(InfoValue(InfoPanelModel::kRoverBase, ""), shown) << reply;
    }
}

TEST_F(CMessageViewDashBoardTest, PaneMenusAndClearingTheAlerts) {
    SendAndDeliver(SimAlertLine("DBA", "ONE") + SimAlertLine("DBA", "TWO"));
    ASSERT_EQ(dashboard->AlertList().GetItemCount(), 2);

    const struct {
        int pane;
        const char* caption;
    } menus[] = {{Dashboard::kPvtPane, "TO PVT"},
                 {Dashboard::kVelocityPane, "TO PVT"},
                 {Dashboard::kHeliorayPane, "TO HELIORAY"},
                 {Dashboard::kSkyplotPane, "TO CHNL STATUS"}};
    for (const auto& menu : menus) {
        dashboard->GetDockingPanes()->NotifyContextMenu(dashboard->GetDockingPanes()->FindPane(menu.pane),
                                                        QPoint(10, 10));
        ASSERT_NE(dashboard->LastMenu(), nullptr);
        ASSERT_EQ(dashboard->LastMenu()->actions().size(), 1);
        EXPECT_EQ(dashboard->LastMenu()->actions()[0]->text(), QString::fromLatin1(menu.caption));
        dashboard->LastMenu()->close();
    }
    QMenu* last = dashboard->LastMenu();
    dashboard->GetDockingPanes()->NotifyContextMenu(
        dashboard->GetDockingPanes()->FindPane(Dashboard::kAlertsPane), QPoint(10, 10));
    EXPECT_EQ(dashboard->LastMenu(), last);

    emit dashboard->AlertList().customContextMenuRequested(QPoint(5, 5));
    ASSERT_NE(dashboard->LastMenu(), last);
    ASSERT_EQ(dashboard->LastMenu()->actions().size(), 1);
    dashboard->LastMenu()->actions()[0]->trigger();
    EXPECT_EQ(dashboard->AlertList().GetItemCount(), 0);
    EXPECT_TRUE(dashboard->Alerts().Rows().empty());
}

TEST_F(CMessageViewDashBoardTest, CoverageMapIsChosenBySatelliteAndCentred) {
    for (const auto& [id, name] :
         {std::pair<uint32_t, const char*>{379, "IDR_HELIORAYMAP358"}, {680, "IDR_HELIORAYMAPNONE"}}) {
        SendAndDeliver(CorrectionStatus(id));
        EXPECT_EQ(dashboard->CoverageMap().ImageName(), name);
        const QImage picture = dashboard->CoverageMap().grab().toImage();
        const QRect drawn = dashboard->CoverageMap().ImageRect();
        EXPECT_EQ(drawn.size(), QSize(CoverageMapArtwork::kWidth, CoverageMapArtwork::kHeight));
        const QImage expected = CDashBoardArtwork::Image(name);
        const QPoint probe(drawn.width() / 2 + 10, drawn.height() / 2 + 20);
        EXPECT_EQ(picture.pixelColor(drawn.topLeft() + probe).rgb(), expected.pixelColor(probe).rgb())
            << name;
    }
}

}  // namespace
