// The position view fed by the simulated receiver through the real configurator.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QMenu>

#include "message/CZephPVT1B.h"
#include "tests/sim/SimMovingFix.h"
#include "tests/support/FrameWriter.h"
#include "tests/supportqt/FakeFrame.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/views/SimulatedReceiverViewFixture.h"
#include "views/CMessageViewPlotOrigin.h"
#include "views/CMessageViewPlotRadius.h"
#include "views/CNewMessageViewPvt1b.h"
#include "views/CPVTLabelValuePane.h"
#include "views/CPVTPaneAntenna.h"
#include "views/CPVTPaneErrorEstimate.h"
#include "views/CPVTPaneNavigationStatus.h"
#include "views/CPVTPanePVT.h"
#include "views/CPVTPaneSolidEarth.h"
#include "views/CPVTPaneVelocity.h"
#include "views/CSolutionPlotPaneSatelliteLocations.h"

namespace {

using View = CNewMessageViewPvt1b;
using Plot = CSolutionPlotPaneSatelliteLocations;

class CNewMessageViewPvt1bTest : public SimulatedReceiverViewFixture {
  protected:
    void SetUp() override {
        receiver.Protocol().AddOutput("PVT1B", SimMovingFix::kForm, SimMovingFix::PayloadSource());
        pvtView = std::make_unique<View>(services, model, info, &host);
        ShowAndConnect(*pvtView, 1100, 700);
    }
    void TearDown() override { pvtView.reset(); }

    // seconds + 1 frames, ten a second: the throttle lets the first and then one a second through.
    void StreamSeconds(int seconds) {
        SendAndDeliver(receiver.Protocol().BuildBurst("PVT1B", seconds * 10 + 1));
    }

    QString Row(int paneId, int row) const { return pvtView->Pane(paneId)->RowText(row); }

    bool ProbeSaw(const std::string& name) const {
        for (const auto& packet : probe.packets) {
            if (packet.name == name) return true;
        }
        return false;
    }

    void PressRefresh(int paneId) {
        CDockingPaneWnd& panes = *pvtView->GetDockingPanes();
        panes.NotifyRefresh(panes.FindPane(paneId));
    }

    // The information panel's texts, every one the view gave.
    FakeFrame info;
    std::unique_ptr<View> pvtView;
};

TEST_F(CNewMessageViewPvt1bTest, PanesStartWithTheirPlaceholdersAndThePvtPaneWithNoValues) {
    // Nothing has come yet: the "PVT" pane shows its labels alone, no placeholder and no unit.
    const char* const labelsAlone[] = {
        "LAT: ", "LON: ", "HT: ", "ALT: ", "DATUM ", " ", "Nav Rate: ", "Meas Rate: "};
    ASSERT_EQ(pvtView->Pane(View::kPvtPane)->RowCount(), 8);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(Row(View::kPvtPane, row), QString::fromLatin1(labelsAlone[row]));
    EXPECT_EQ(Row(View::kNavigationStatusPane, 3), QStringLiteral("Helioray Engine Mode: Not Defined"));
    EXPECT_EQ(Row(View::kVelocityPane, 4), QStringLiteral("Ground Track: n/ao"));
    for (int id : {View::kPvtPane, View::kVelocityPane, View::kErrorEstimatePane, View::kSolutionPlotPane,
                   View::kNavigationStatusPane, View::kAntennaPane, View::kSolidEarthPane}) {
        QDockWidget* pane = pvtView->GetDockingPanes()->FindPane(id);
        ASSERT_NE(pane, nullptr) << id;
        EXPECT_NE(pane->widget(), nullptr) << id;
        EXPECT_TRUE(pvtView->GetDockingPanes()->GetPaneOptions(pane) & CDockingPaneWnd::kPaneRefreshable)
            << id;
    }
    EXPECT_EQ(pvtView->GetDockingPanes()->FindPane(View::kSolutionPlotPane)->windowTitle(),
              QStringLiteral("Solution Plot"));
}

TEST_F(CNewMessageViewPvt1bTest, EachPaneIsItsNamedClassAndTheDockedPvtPaneKeepsItsTrackSize) {
    EXPECT_NE(dynamic_cast<CPVTPanePVT*>(pvtView->Pane(View::kPvtPane)), nullptr);
    EXPECT_NE(dynamic_cast<CPVTPaneVelocity*>(pvtView->Pane(View::kVelocityPane)), nullptr);
    EXPECT_NE(dynamic_cast<CPVTPaneErrorEstimate*>(pvtView->Pane(View::kErrorEstimatePane)), nullptr);
    EXPECT_NE(dynamic_cast<CPVTPaneNavigationStatus*>(pvtView->Pane(View::kNavigationStatusPane)), nullptr);
    EXPECT_NE(dynamic_cast<CPVTPaneAntenna*>(pvtView->Pane(View::kAntennaPane)), nullptr);
    EXPECT_NE(dynamic_cast<CPVTPaneSolidEarth*>(pvtView->Pane(View::kSolidEarthPane)), nullptr);

    // 210 x 120 is the docked pane's least size; its content fills it.
    pvtView->show();
    PumpEvents();
    const QWidget* pvtPane = pvtView->Pane(View::kPvtPane);
    const QDockWidget* docked = pvtView->GetDockingPanes()->FindPane(View::kPvtPane);
    EXPECT_GE(docked->minimumWidth(), 210);
    EXPECT_GE(docked->minimumHeight(), 120);
    EXPECT_GE(docked->width(), 210);
    EXPECT_EQ(pvtPane->width(), docked->width());
    EXPECT_GE(pvtPane->height(), pvtPane->minimumSizeHint().height());
    // Its last row still fits.
    const QRect lastRow = pvtPane->childrenRect();
    EXPECT_LE(lastRow.bottom(), pvtPane->height()) << lastRow.bottom();
}

TEST_F(CNewMessageViewPvt1bTest, TheReceiverModelHoldsTheLastPositionTheViewShowed) {
    StreamSeconds(3);
    const ReceiverUpdate* latest = model.Latest(MessageId::kPvt1b);
    ASSERT_NE(latest, nullptr);
    const auto* pvt = latest->As<CZephPVT1B>();
    ASSERT_NE(pvt, nullptr);
    const auto shown = pvtView->Throttle().GetState("[PVT1B]");
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(int(pvt->GetWeek()), shown->lastWeek);
    EXPECT_EQ(int(pvt->GetTowMs()), shown->lastMs);
    EXPECT_EQ(pvtView->GetShownPacketCount(), 4u) << "one frame a second, the first one too";
}

TEST_F(CNewMessageViewPvt1bTest, StreamFillsThePanesThePlotAndTheInformationPanel) {
    StreamSeconds(30);
    EXPECT_EQ(Row(View::kNavigationStatusPane, 0),
              QStringLiteral("Summary Nav Status: Nav valid/Doppler used/Rapid Recovery Inactive"));
    EXPECT_TRUE(Row(View::kNavigationStatusPane, 1).endsWith(QStringLiteral(": 3D: Dual freq")));
    EXPECT_EQ(Row(View::kNavigationStatusPane, 2), QStringLiteral("Constellation: GPS/GLONASS"));
    EXPECT_EQ(Row(View::kNavigationStatusPane, 4), QStringLiteral("Helioray  Correction Age: 3.5 sec"));
    EXPECT_TRUE(Row(View::kPvtPane, 0).startsWith(QString::fromUtf8("LAT: N  46\xC2\xB0 56'")))
        << Row(View::kPvtPane, 0).toStdString();
    EXPECT_TRUE(Row(View::kPvtPane, 1).startsWith(QString::fromUtf8("LON: E   7\xC2\xB0 26'")));
    EXPECT_EQ(Row(View::kPvtPane, 4), QStringLiteral("DATUM WGS 84 / No Geoid Model"));
    EXPECT_EQ(Row(View::kErrorEstimatePane, 0), QStringLiteral("Position FOM: 12 cm"));
    EXPECT_EQ(Row(View::kSolidEarthPane, 0), QStringLiteral("NORTH:  41 mm"));
    EXPECT_EQ(Row(View::kSolidEarthPane, 1), QStringLiteral("EAST: -17 mm"));

    // Thirty seconds, thirty-one fixes: the first admitted fix is the origin, the rest are points.
    const SolutionPlotModel& model = pvtView->Plot()->Model();
    EXPECT_EQ(model.Count(), 30);
    // Both the origin and the points wander up to 0.6 m in each direction.
    for (const auto& point : model.Points()) EXPECT_LT(point.distance, 1.7);
    ASSERT_FALSE(info.corrections.empty());
    EXPECT_EQ(info.corrections.back(), QStringLiteral("Helioray "));

    // The marker sits on the newest point.
    Plot& plot = *pvtView->Plot();
    const QImage image = plot.grab().toImage();
    const QRect square = plot.PlotSquare();
    const auto newest = model.Points()[*model.NewestIndex()];
    const SolutionPlotModel::Pixel at = model.ToPixel(newest, square.width());
    const QColor marker = image.pixelColor(square.left() + at.left + 2, square.top() + at.top - 1);
    EXPECT_EQ(marker.rgb() & 0xFFFFFF, Plot::kMarkerColor);
}

TEST_F(CNewMessageViewPvt1bTest, RefreshAsksForTheRepliesWhichFillTheirRows) {
    StreamSeconds(20);
    PressRefresh(View::kAntennaPane);
    ASSERT_TRUE(router.DrainUntil([&] { return ProbeSaw("[HELIORAYMODE]"); }));
    SendAndDeliver("");
    const std::string heard = receiver.Protocol().ReceivedBytes();
    EXPECT_NE(heard.find(View::kRefreshRequest), std::string::npos);

    EXPECT_EQ(Row(View::kPvtPane, 6), QStringLiteral("Nav Rate: 5 Hz"));
    EXPECT_EQ(Row(View::kPvtPane, 7), QStringLiteral("Meas Rate: 10 Hz"));
    EXPECT_EQ(Row(View::kAntennaPane, 0), QStringLiteral("Phase Center(H1): 1520 mm"));
    EXPECT_EQ(Row(View::kAntennaPane, 1), QStringLiteral("Slant Range:   85 mm"));
    EXPECT_EQ(Row(View::kNavigationStatusPane, 3), QStringLiteral("Helioray Engine Mode: GNSS Mode"));
    // The correction service's time-out matches the stream's correction kind; the RTK one does not.
    EXPECT_EQ(Row(View::kNavigationStatusPane, 5), QStringLiteral("Helioray  Age Limit: 120 sec"));
    EXPECT_EQ(info.ageLimits, std::vector<QString>{QStringLiteral("120")});
    SavePicture(*pvtView, QStringLiteral("views2a-position.png"));
}

TEST_F(CNewMessageViewPvt1bTest, ReceiverTextIsShownPlainAndCutAtItsLineEnd) {
    SendAndDeliver("[PROCESSRATE]<b>,&amp;\r\n");
    EXPECT_EQ(Row(View::kPvtPane, 6), QStringLiteral("Nav Rate: <b> Hz"));
    EXPECT_EQ(Row(View::kPvtPane, 7), QStringLiteral("Meas Rate: &amp; Hz"));
    SendAndDeliver("[PROCESSRATE]5\r\n");
    EXPECT_EQ(Row(View::kPvtPane, 6), QStringLiteral("Nav Rate: <b> Hz"));
}

TEST_F(CNewMessageViewPvt1bTest, AProfileListingGivesItsRatesWithoutTheirCheckSuffix) {
    // What logging with "Include user profile" or "[PROFILE]OUTPUT" in the Input Terminal brings:
    // the profile's lines, "[PROCESSRATE]5,10*9518" among them.
    SendAndDeliver(receiver.Protocol().Receive("[PROFILE]OUTPUT\r\n"));
    ASSERT_TRUE(ProbeSaw("[PROFILE_END]"));
    EXPECT_EQ(Row(View::kPvtPane, 6), QStringLiteral("Nav Rate: 5 Hz"));
    EXPECT_EQ(Row(View::kPvtPane, 7), QStringLiteral("Meas Rate: 10 Hz"));
}

TEST_F(CNewMessageViewPvt1bTest, UndecodableFrameChangesNoTextButStillReportsTheCorrectionKind) {
    StreamSeconds(1);
    const QString latitude = Row(View::kPvtPane, 0);
    ASSERT_TRUE(latitude.startsWith(QStringLiteral("LAT: N")));
    const size_t reports = info.corrections.size();
    const int points = pvtView->Plot()->Model().Count();
    SendAndDeliver(BuildFrame("[PVT2B]", FrameHeader{2200, 1000, 7, 0}, "short"));
    EXPECT_EQ(info.corrections.size(), reports + 1);
    EXPECT_EQ(info.corrections.back(), QStringLiteral("Helioray "));
    EXPECT_EQ(Row(View::kPvtPane, 0), latitude);
    EXPECT_EQ(pvtView->Plot()->Model().Count(), points);
}

TEST_F(CNewMessageViewPvt1bTest, PlotMenuZoomsClearsAndTakesOnlyAValidTypedRadius) {
    StreamSeconds(3);
    Plot& plot = *pvtView->Plot();
    ASSERT_EQ(plot.Model().Count(), 3);
    const auto trigger = [&](int command) {
        for (QAction* action : pvtView->PlotMenu()->actions()) {
            if (action->data().toInt() == command) action->trigger();
        }
    };
    ASSERT_EQ(pvtView->PlotMenu()->actions().size(), 9);
    trigger(Plot::kZoomOut);
    EXPECT_DOUBLE_EQ(plot.Model().GetRadius(), 4.0);

    trigger(Plot::kRadius);
    ASSERT_NE(plot.RadiusDialog(), nullptr);
    QComboBox& combo = *plot.RadiusDialog()->RadiusCombo();
    EXPECT_EQ(combo.count(), 40);
    EXPECT_EQ(combo.currentText(), QStringLiteral("4.0"));
    combo.setEditText(QStringLiteral("450abc"));
    plot.RadiusDialog()->accept();
    EXPECT_DOUBLE_EQ(plot.Model().GetRadius(), 4.0);
    PumpEvents();
    trigger(Plot::kRadius);
    ASSERT_NE(plot.RadiusDialog(), nullptr);
    plot.RadiusDialog()->RadiusCombo()->setEditText(QStringLiteral("7.5"));
    plot.RadiusDialog()->accept();
    EXPECT_DOUBLE_EQ(plot.Model().GetRadius(), 7.5);

    trigger(Plot::kClear);
    EXPECT_EQ(plot.Model().Count(), 0);
    EXPECT_FALSE(plot.Model().GetOrigin().has_value());
    StreamSeconds(2);
    EXPECT_EQ(plot.Model().Count(), 1);

    PumpEvents();
    trigger(Plot::kEnterOriginManually);
    ASSERT_NE(plot.OriginDialog(), nullptr);
    EXPECT_NEAR(plot.OriginDialog()->GetOrigin().latitude, plot.Model().GetOrigin()->latitude, 1e-6);
    plot.OriginDialog()->accept();
    EXPECT_EQ(plot.Model().Count(), 0);
    EXPECT_TRUE(plot.Model().GetOrigin().has_value());
}

}  // namespace
