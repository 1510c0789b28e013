// The channel-status view fed by the simulated receiver through the real configurator.
#include <gtest/gtest.h>

#include <QBrush>
#include <QColor>
#include <QDockWidget>

#include "tests/views/SimulatedReceiverViewFixture.h"
#include "views/CNewMessageViewChannelStatus.h"
#include "widgets/CDockingPaneTabbedContainer.h"
#include "widgets/CListCtrlEx.h"
#include "widgets/ListCtrlModel.h"

namespace {

using List = ChannelStatusModel::List;

class CNewMessageViewChannelStatusTest : public SimulatedReceiverViewFixture {
  protected:
    void SetUp() override {
        statusView = std::make_unique<CNewMessageViewChannelStatus>(services, model, &host);
        ShowAndConnect(*statusView, 1300, 700);
        // Eleven frames over one second: the view sees the last one.
        SendAndDeliver(receiver.Protocol().BuildBurst("CHNLSTATUS1B", 11));
    }
    void TearDown() override { statusView.reset(); }

    QString Text(List list, int row, int column) const {
        return statusView->List(list)->GetItemText(row, column);
    }
    QColor Background(List list, int row, int column) const {
        const QAbstractItemModel* model = statusView->List(list)->Model();
        return model->data(model->index(row, column), Qt::BackgroundRole).value<QBrush>().color();
    }

    std::unique_ptr<CNewMessageViewChannelStatus> statusView;
};

TEST_F(CNewMessageViewChannelStatusTest, ListsFillFromTheStreamWithNamedColouredStates) {
    CListCtrlEx& gps = *statusView->List(List::kGps);
    ASSERT_EQ(gps.GetItemCount(), 3);
    EXPECT_EQ(gps.GetColumnCount(), 38);
    EXPECT_EQ(statusView->List(List::kGlonass)->GetColumnCount(), 31);
    EXPECT_EQ(Text(List::kGps, 0, 0), QStringLiteral("5"));
    EXPECT_EQ(Text(List::kGps, 0, 1), QStringLiteral("45"));
    EXPECT_EQ(Text(List::kGps, 0, 4), QStringLiteral("LOCK"));
    EXPECT_EQ(Text(List::kGps, 0, 5), QStringLiteral("46.00"));
    EXPECT_EQ(Background(List::kGps, 0, 4), QColor(0, 160, 0));
    EXPECT_EQ(Text(List::kGps, 0, 11), QStringLiteral("FRMS"));
    EXPECT_EQ(Background(List::kGps, 0, 11), QColor(0, 255, 0));
    EXPECT_EQ(Text(List::kGps, 0, 18), QStringLiteral("FRQF"));
    EXPECT_EQ(Background(List::kGps, 0, 18), QColor(255, 0, 0));
    // A state without colour takes the shading of its group's columns.
    EXPECT_EQ(Text(List::kGps, 1, 4), QStringLiteral("WAIT"));
    EXPECT_EQ(Background(List::kGps, 1, 4), QColor(245, 245, 245));

    EXPECT_EQ(Text(List::kGlonass, 0, 0), QStringLiteral("8"));
    EXPECT_EQ(Text(List::kGlonass, 0, 11), QStringLiteral("SGDF"));
    EXPECT_EQ(Background(List::kGlonass, 0, 11), QColor(255, 0, 0));
    EXPECT_EQ(Text(List::kSbas, 0, 0), QStringLiteral("133"));

    // Multipath and the L5 group are hidden; no column can be resized.
    EXPECT_EQ(gps.GetColumnWidth(7), 0);
    EXPECT_EQ(gps.GetColumnWidth(31), 0);
    EXPECT_EQ(gps.GetColumnWidth(3), 70);
    EXPECT_TRUE(gps.IsColumnFrozen(4));
    SavePicture(*statusView, QStringLiteral("views1-channelstatus.png"));
}

TEST_F(CNewMessageViewChannelStatusTest, RefreshEmptiesThatPanesListAndAsksForOneFrame) {
    QDockWidget* pane = statusView->GetDockingPanes()->FindPane(CNewMessageViewChannelStatus::kGlonassPane);
    ASSERT_NE(pane, nullptr);
    auto* caption = qobject_cast<CDockingPaneTabbedContainer*>(pane->titleBarWidget());
    ASSERT_NE(caption, nullptr);
    caption->ClickButton(CDockingPaneTabbedContainer::kRefreshButtonId);
    EXPECT_EQ(statusView->List(List::kGlonass)->GetItemCount(), 0);
    EXPECT_EQ(statusView->List(List::kGps)->GetItemCount(), 3);
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[OUTPUT]CHNLSTATUS1B,ONCE\r\n", 5000));

    // The next frame a second later fills the emptied list again.
    SendAndDeliver(receiver.Protocol().BuildBurst("CHNLSTATUS1B", 10));
    EXPECT_EQ(statusView->List(List::kGlonass)->GetItemCount(), 2);
    EXPECT_EQ(Text(List::kGlonass, 1, 0), QStringLiteral("17"));
}

TEST_F(CNewMessageViewChannelStatusTest, AHiddenViewFillsItsListsAsItIsShownAgain) {
    QDockWidget* pane = statusView->GetDockingPanes()->FindPane(CNewMessageViewChannelStatus::kGlonassPane);
    ASSERT_NE(pane, nullptr);
    qobject_cast<CDockingPaneTabbedContainer*>(pane->titleBarWidget())
        ->ClickButton(CDockingPaneTabbedContainer::kRefreshButtonId);
    ASSERT_EQ(statusView->List(List::kGlonass)->GetItemCount(), 0);
    statusView->hide();
    SendAndDeliver(receiver.Protocol().BuildBurst("CHNLSTATUS1B", 10));
    // The frame is taken while the view is behind another tab; its lists wait for the view.
    EXPECT_EQ(statusView->List(List::kGlonass)->GetItemCount(), 0);
    statusView->show();
    EXPECT_EQ(statusView->List(List::kGlonass)->GetItemCount(), 2);
    EXPECT_EQ(Text(List::kGlonass, 1, 0), QStringLiteral("17"));
}

}  // namespace
