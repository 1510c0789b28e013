// The main window and each view as a user first sees them: connected to the simulated receiver and
// filled from its stream. Each view is opened the way its "Detailed Views" item opens it and must
// show what the receiver sent; TESSAVIEW_GUIDE_PICTURES keeps a picture of the main window with it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "connection/qt/CConfigureCOMPortDlg.h"
#include "widgets/CDockingPaneWnd.h"
#include "widgets/CListCtrlEx.h"
#include "shell/CMainFrame.h"
#include "widgets/LiveLogView.h"
#include "shell/CTerminalWnd.h"
#include "frameapi/CatalogIds.h"
#include "app/TessaviewViews.h"
#include "shell/ViewToolCatalog.h"
#include "tests/app/GuidePicture.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"
#include "views/CConfigureViewDataDlg.h"
#include "views/CHeliorayPaneHelioray.h"
#include "views/CMessageViewDashBoard.h"
#include "views/CNewMessageViewChannelStatus.h"
#include "views/CNewMessageViewHelioray.h"
#include "views/CNewMessageViewMeas1b.h"
#include "views/CNewMessageViewNmea.h"
#include "views/CNewMessageViewPvt1b.h"
#include "views/CNewMessageViewReceiverOptions.h"
#include "views/CNewMessageViewSkyPlot.h"
#include "views/CPVTLabelValuePane.h"
#include "views/CSkyPlotPaneSatelliteLocations.h"
#include "views/MessageViewRawData.h"
#include "views/NmeaRateComboBox.h"
#include "views/NmeaRateReport.h"

namespace {

class GuideViewPicturesTest : public GuideProgramFixture {};

TEST_F(GuideViewPicturesTest, TheMainWindowShowsTheDashboardFilledFromTheReceiver) {
    ConnectThroughDialog();
    EXPECT_FALSE(ConnectionDialog().isVisible());
    auto* dashboard = dynamic_cast<CMessageViewDashBoard*>(frame->FindView(ViewId::kDashboard));
    ASSERT_NE(dashboard, nullptr);
    // An output switched on from the "Input Terminal".
    frame->ShowTerminal();
    ASSERT_TRUE(PumpUntil([&] { return MainFrameTestProbe(*frame).GetTerminalWnd() != nullptr; }));
    MainFrameTestProbe(*frame).GetTerminalWnd()->GetCommandEdit()->setText(QStringLiteral("[OUTPUT]NMEAGGA,ONTIME,1"));
    MainFrameTestProbe(*frame).GetTerminalWnd()->GetSendButton()->click();
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[OUTPUT]NMEAGGA,ONTIME,1\r\n", kWaitMs));
    StreamSecond();
    ASSERT_TRUE(PumpUntil([&] { return !dashboard->SkyPlot().Dots().empty(); }));
    PumpFor(std::chrono::milliseconds(200));  // replies settle into what is shown
    SaveGuidePicture(*frame, QStringLiteral("main-window.png"));
}

struct ViewCase {
    const char* picture;
    int viewId;
    // True once the view shows what the receiver sent.
    std::function<bool(TabbedView*)> filled;
    // What the user does first in the view, if anything.
    std::function<void(TabbedView*)> ask = {};
};

template <typename View>
View* As(TabbedView* view) {
    return dynamic_cast<View*>(view);
}

// Named by its picture in the test's output.
void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.picture; }

const ViewCase kViews[] = {
    {"view-pvt.png", ViewId::kPvt,
     [](TabbedView* v) {
         // "LAT: " alone until a position came.
         const QString latitude = As<CNewMessageViewPvt1b>(v)->Pane(CNewMessageViewPvt1b::kPvtPane)->RowText(0);
         return latitude.startsWith(QStringLiteral("LAT: N")) ||
                latitude.startsWith(QStringLiteral("LAT: S"));
     }},
    {"view-helioray.png", ViewId::kHelioray,
     [](TabbedView* v) { return As<CNewMessageViewHelioray>(v)->StatusPane()->SatelliteIdText() != "n/a"; }},
    {"view-channel-status.png", ViewId::kChannelStatus,
     [](TabbedView* v) {
         return As<CNewMessageViewChannelStatus>(v)->List(ChannelStatusModel::kGps)->GetItemCount() > 0;
     }},
    {"view-measurements.png", ViewId::kMeasurements,
     [](TabbedView* v) {
         return !As<CNewMessageViewMeas1b>(v)->List(MeasurementViewModel::kGps)->GetItemText(0, 1).isEmpty();
     }},
    {"view-receiver-options.png", ViewId::kReceiverOptions,
     [](TabbedView* v) {
         return !As<CNewMessageViewReceiverOptions>(v)->Versions().VersionOf("NAV").empty();
     },
     // The refresh button of "Firmware Info".
     [](TabbedView* v) {
         CDockingPaneWnd* panes = As<CNewMessageViewReceiverOptions>(v)->GetDockingPanes();
         panes->NotifyRefresh(panes->FindPane(CNewMessageViewReceiverOptions::kFirmwareInfoPane));
     }},
    {"view-skyplot.png", ViewId::kSkyplot,
     [](TabbedView* v) { return !As<CNewMessageViewSkyPlot>(v)->Plot()->Dots().empty(); }},
    {"view-nmea.png", ViewId::kNmea,
     [](TabbedView* v) {
         NmeaRateReport* rates = As<CNewMessageViewNmea>(v)->RegularReport();
         for (int row = 0; row < rates->rowCount(); ++row)
             if (rates->RateList(row)->RateText() != "Off") return true;
         return false;
     }},
    {"view-raw-data.png", ViewId::kRawData,
     [](TabbedView* v) {
         return As<MessageViewRawData>(v)->Panel()->TextBox()->toPlainText().contains(QStringLiteral("[PVT1B]"));
     }},
};

class GuideViewPictureTest : public GuideProgramFixture, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(GuideViewPictureTest, TheViewOpensFromItsItemAndShowsTheReceiversData) {
    const ViewCase& c = GetParam();
    ConnectThroughDialog();
    // A user has NMEA sentences on at their rates.
    receiver.Protocol().Receive("[OUTPUT]NMEAGGA,ONTIME,1\r\n[OUTPUT]NMEARMC,ONTIME,1\r\n");
    const ViewToolCatalog::Row* row = TessaviewViews::Catalog().FindByTarget(ViewToolCatalog::Kind::View, c.viewId);
    ASSERT_NE(row, nullptr);
    frame->OnCommand(row->menuCommand);
    TabbedView* view = frame->FindView(c.viewId);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->ViewWidget()->isVisible(); }));
    if (c.ask) c.ask(view);
    StreamSecond();
    ASSERT_TRUE(PumpUntil([&] { return c.filled(view); })) << c.picture;
    PumpFor(std::chrono::milliseconds(200));  // replies settle into what is shown
    SaveGuidePicture(*frame, QString::fromUtf8(c.picture));
}

INSTANTIATE_TEST_SUITE_P(EachView, GuideViewPictureTest, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<ViewCase>& info) {
                             return GuidePictureTestName(info.param.picture);
                         });

}  // namespace
