// The list views in the whole program at the window size users test with, filled from the
// simulated receiver: every heading and value is shown whole, and the channel-status panes share
// the height by the rows their lists have.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <QSize>

#include "frameapi/CatalogIds.h"
#include "frameapi/TabbedView.h"
#include "shell/CMainFrame.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/WidgetPicture.h"
#include "views/CNewMessageViewChannelStatus.h"
#include "views/CNewMessageViewMeas1b.h"
#include "widgets/CDockingPaneWnd.h"
#include "widgets/CListCtrlEx.h"

namespace {

constexpr QSize kWindowSize(1100, 830);

class ListViewsLayoutTest : public GuideProgramFixture {
  protected:
    template <typename View>
    View* Open(int viewId) {
        frame->resize(kWindowSize);
        ConnectThroughDialog();
        TabbedView* view = OpenView(viewId);
        return view == nullptr ? nullptr : qobject_cast<View*>(view->ViewWidget());
    }
    // Whether every row of the list lies inside its visible part.
    static bool ShowsAllRows(const CListCtrlEx& list) {
        const int rows = list.GetItemCount();
        return rows == 0 || list.rowViewportPosition(rows - 1) + list.rowHeight(rows - 1) <=
                                list.viewport()->height();
    }
};

TEST_F(ListViewsLayoutTest, MeasurementColumnsAreWideEnoughForTheirHeadingsAndValues) {
    auto* view = Open<CNewMessageViewMeas1b>(ViewId::kMeasurements);
    ASSERT_NE(view, nullptr);
    CListCtrlEx& glonass = *view->List(MeasurementViewModel::kGlonass);
    StreamSecond();
    ASSERT_TRUE(PumpUntil([&] { return !glonass.GetItemText(0, 1).isEmpty(); }));
    PumpEvents();
    for (int list = 0; list < MeasurementViewModel::kListCount; ++list) {
        const CListCtrlEx& control = *view->List(MeasurementViewModel::List(list));
        for (int column = 0; column < control.GetColumnCount(); ++column) {
            const QString heading = control.model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_GE(control.GetColumnWidth(column), control.horizontalHeader()->sectionSizeHint(column))
                << "list " << list << ": " << heading.toStdString();
            for (int row = 0; row < control.GetItemCount(); ++row) {
                // A cell's text and the grid line beside it.
                const int cellWidth = control.sizeHintForIndex(control.model()->index(row, column)).width() + 1;
                EXPECT_GE(control.GetColumnWidth(column), cellWidth)
                    << "list " << list << ": " << control.GetItemText(row, column).toStdString();
            }
        }
    }
    // The widths the lists are made with stay the least.
    EXPECT_GE(glonass.GetColumnWidth(10), 140);
    EXPECT_GE(glonass.GetColumnWidth(0), 40);
    SaveWidgetPicture(*frame, QStringLiteral("measurements-1100x830.png"), PictureSize::kAsItIs);
}

TEST_F(ListViewsLayoutTest, ChannelStatusPanesShareTheHeightByTheirRows) {
    using View = CNewMessageViewChannelStatus;
    auto* view = Open<View>(ViewId::kChannelStatus);
    ASSERT_NE(view, nullptr);
    StreamSecond();
    const CListCtrlEx& gps = *view->List(ChannelStatusModel::kGps);
    const CListCtrlEx& glonass = *view->List(ChannelStatusModel::kGlonass);
    const CListCtrlEx& sbas = *view->List(ChannelStatusModel::kSbas);
    // The simulated receiver tracks three GPS satellites, two GLONASS and one SBAS.
    ASSERT_TRUE(PumpUntil([&] { return gps.GetItemCount() == 3 && glonass.GetItemCount() == 2; }));
    ASSERT_EQ(sbas.GetItemCount(), 1);
    EXPECT_TRUE(PumpUntil([&] { return ShowsAllRows(gps) && ShowsAllRows(glonass) && ShowsAllRows(sbas); }))
        << gps.viewport()->height() << " " << glonass.viewport()->height() << " " << sbas.viewport()->height();
    PumpEvents();
    ASSERT_EQ(frame->size(), kWindowSize);
    CDockingPaneWnd& panes = *view->GetDockingPanes();
    const int gpsHeight = panes.FindPane(View::kGpsPane)->height();
    const int glonassHeight = panes.FindPane(View::kGlonassPane)->height();
    const int sbasHeight = panes.FindPane(View::kSbasPane)->height();
    // More rows, more room.
    EXPECT_GE(gpsHeight, glonassHeight);
    EXPECT_GE(glonassHeight, sbasHeight);
    SaveWidgetPicture(*frame, QStringLiteral("channel-status-1100x830.png"), PictureSize::kAsItIs);
}

}  // namespace
