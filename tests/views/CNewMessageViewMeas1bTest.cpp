// The measurement view fed by the simulated receiver through the real configurator.
#include <gtest/gtest.h>

#include <QBrush>
#include <QColor>
#include <QDockWidget>

#include "widgets/CDockingPaneWnd.h"
#include "widgets/CListCtrlEx.h"
#include "widgets/ListCtrlModel.h"
#include "tests/supportqt/PumpEvents.h"
#include "message/GlonassChannelTable.h"
#include "tests/views/SimulatedReceiverViewFixture.h"
#include "views/CNewMessageViewMeas1b.h"
#include "widgets/CDockingPaneWnd.h"
#include "widgets/CListCtrlEx.h"
#include "widgets/ListCtrlModel.h"

namespace {

using MeasurementList = MeasurementViewModel::List;

class CNewMessageViewMeas1bTest : public SimulatedReceiverViewFixture {
  protected:
    void SetUp() override {
        measView = std::make_unique<CNewMessageViewMeas1b>(services, model, &host);
        ShowAndConnect(*measView, 1300, 800);
    }
    void TearDown() override { measView.reset(); }

    QString Text(MeasurementList list, int row, int column) const {
        return measView->List(list)->GetItemText(row, column);
    }

    std::unique_ptr<CNewMessageViewMeas1b> measView;
};

TEST_F(CNewMessageViewMeas1bTest, ListsFillFromTheStream) {
    EXPECT_EQ(measView->List(MeasurementList::kGps)->GetItemCount(), 32);
    EXPECT_EQ(measView->List(MeasurementList::kGlonass)->GetItemCount(), 24);
    EXPECT_EQ(measView->List(MeasurementList::kSbas)->GetItemCount(), 19);
    EXPECT_EQ(measView->List(MeasurementList::kGps)->GetColumnCount(), 16);
    EXPECT_EQ(measView->List(MeasurementList::kGlonass)->GetColumnCount(), 14);

    // Eleven frames over one second: the view sees the last one.
    SendAndDeliver(receiver.Protocol().BuildBurst("MEAS1B", 11));
    EXPECT_EQ(Text(MeasurementList::kGps, 0, 0), QStringLiteral("5"));
    EXPECT_EQ(Text(MeasurementList::kGps, 0, 1), QStringLiteral("21563400.12"));
    EXPECT_TRUE(Text(MeasurementList::kGps, 0, 2).endsWith(QStringLiteral("  +")));
    EXPECT_EQ(Text(MeasurementList::kGps, 0, 4), QStringLiteral("0.25"));
    // The L2C phase under "L2C-CA (m)", its code under "L2C(code)-CA (m)".
    const QAbstractItemModel* gpsModel = measView->List(MeasurementList::kGps)->Model();
    EXPECT_EQ(gpsModel->headerData(6, Qt::Horizontal).toString(), QStringLiteral("L2C-CA (m)"));
    EXPECT_EQ(Text(MeasurementList::kGps, 0, 6), QStringLiteral("0.656"));
    EXPECT_EQ(Text(MeasurementList::kGps, 0, 7), QStringLiteral("0.29"));
    EXPECT_EQ(Text(MeasurementList::kGps, 1, 0), QStringLiteral("12"));
    EXPECT_EQ(Text(MeasurementList::kGps, 1, 12), QStringLiteral("0.750"));
    const QAbstractItemModel* model = measView->List(MeasurementList::kGps)->Model();
    EXPECT_EQ(model->data(model->index(1, 12), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0, 255, 255));
    EXPECT_EQ(Text(MeasurementList::kGps, 2, 0), QStringLiteral("29"));
    EXPECT_TRUE(Text(MeasurementList::kGps, 3, 0).isEmpty());
    EXPECT_EQ(Text(MeasurementList::kGlonass, 0, 0), QStringLiteral("8"));
    EXPECT_EQ(Text(MeasurementList::kGlonass, 0, 6), QStringLiteral("0.11"));
    EXPECT_EQ(Text(MeasurementList::kGlonass, 1, 0), QStringLiteral("17"));
    EXPECT_EQ(Text(MeasurementList::kSbas, 0, 0), QStringLiteral("133"));
    EXPECT_EQ(Text(MeasurementList::kSbas, 0, 8), QStringLiteral("37.000"));
    SavePicture(*measView, QStringLiteral("views1-meas.png"));
}

TEST_F(CNewMessageViewMeas1bTest, OpensWithTheGpsTableOnTopAndTallest) {
    // On screen, as its tab in front would be, the panes share the height as 800 : 600 : 400.
    measView->show();
    PumpEvents();
    CDockingPaneWnd& panes = *measView->GetDockingPanes();
    const QDockWidget* gps = panes.FindPane(CNewMessageViewMeas1b::kGpsPane);
    const QDockWidget* glonass = panes.FindPane(CNewMessageViewMeas1b::kGlonassPane);
    const QDockWidget* sbas = panes.FindPane(CNewMessageViewMeas1b::kSbasPane);
    EXPECT_LT(gps->y(), glonass->y());
    EXPECT_LT(glonass->y(), sbas->y());
    const double total = gps->height() + glonass->height() + sbas->height();
    EXPECT_NEAR(gps->height() / total, 800.0 / 1800, 0.03);
    EXPECT_NEAR(glonass->height() / total, 600.0 / 1800, 0.03);
    EXPECT_NEAR(sbas->height() / total, 400.0 / 1800, 0.03);
}

}  // namespace
