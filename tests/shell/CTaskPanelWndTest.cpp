/*
 * Tests the task panel, a column of groups of items. A left click on an item emits ItemClicked
 * with the item's id, and a right click emits nothing. A click on a group's caption folds or
 * unfolds that group and moves the later groups up. Other checks cover the theme's item height,
 * caption height and background. They also cover a preferred width wide enough for the longest
 * item caption beside its icon, and a panel that keeps its full height and scrolls inside a
 * resizable scroll area.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <vector>

#include "shell/CTaskPanelWnd.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// The press and release go straight to the widget, so no window has to be shown. The release
// reports no buttons held, as a real one does.
void Click(QWidget* widget, QPoint at, Qt::MouseButton button) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

class CTaskPanelWndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QObject::connect(&panel, &CTaskPanelWnd::ItemClicked, [this](int id) { clicked.push_back(id); });
        const int first = panel.AddGroup(7610, QStringLiteral("Detailed Views"));
        panel.AddItem(first, 7612, QStringLiteral("Position, Velocity, Time"));
        panel.AddItem(first, 7613, QStringLiteral("Helioray"));
        const int second = panel.AddGroup(7611, QStringLiteral("Post Processing"));
        panel.AddItem(second, 7620, QStringLiteral("Data Parsing"));
        // Taking the height from sizeHint puts every item inside the panel.
        panel.resize(200, panel.sizeHint().height());
    }
    CTaskPanelWnd panel;
    std::vector<int> clicked;
};

TEST_F(CTaskPanelWndTest, ALeftClickOnAnItemReportsItsId) {
    Click(&panel, panel.ItemRect(7620).center(), Qt::LeftButton);
    Click(&panel, panel.ItemRect(7613).center(), Qt::LeftButton);
    EXPECT_EQ(clicked, (std::vector<int>{7620, 7613}));
}

TEST_F(CTaskPanelWndTest, ARightClickOnAnItemDoesNothing) {
    Click(&panel, panel.ItemRect(7612).center(), Qt::RightButton);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(CTaskPanelWndTest, ACaptionClickFoldsTheGroupAway) {
    // Halfway down the first caption lies inside group 0, the top group.
    const QPoint caption(20, panel.GetTheme().GroupCaptionHeight() / 2);
    Click(&panel, caption, Qt::LeftButton);
    EXPECT_FALSE(panel.IsGroupExpanded(0));
    // A folded group's items get empty rectangles. The later group moves up, so a hit test at its
    // item's new rectangle still finds 7620.
    EXPECT_TRUE(panel.ItemRect(7612).isEmpty());
    EXPECT_EQ(panel.ItemAt(panel.ItemRect(7620).center()), 7620);
    Click(&panel, caption, Qt::LeftButton);
    EXPECT_TRUE(panel.IsGroupExpanded(0));
}

TEST_F(CTaskPanelWndTest, ItemsHaveTheInnerMarginsAroundA24PixelIcon) {
    EXPECT_GE(panel.ItemRect(7612).height(), 24 + 2 + 2);
    EXPECT_GE(panel.GetTheme().GroupCaptionHeight(), 35);
    EXPECT_EQ(panel.GetTheme().Background(), QColor(229, 234, 240));
}

TEST_F(CTaskPanelWndTest, ThePreferredWidthShowsTheLongestCaptionWhole) {
    const QString longest = QStringLiteral("Monitor KM-7410 Batteries And Their Temperatures");
    panel.AddItem(panel.AddGroup(7599, QStringLiteral("Receiver Setup")), 7633, longest);
    panel.resize(panel.sizeHint());
    // The text area is the item rectangle without its inner margins, icon and gap. elidedText
    // returning the caption unchanged means the whole caption fits.
    const QRect text = panel.ItemRect(7633)
                           .marginsRemoved(panel.GetTheme().ItemInnerMargins())
                           .adjusted(CTaskPanelWnd::kIconSize + CTaskPanelWnd::kIconGap, 0, 0, 0);
    EXPECT_EQ(panel.fontMetrics().elidedText(longest, Qt::ElideRight, text.width()), longest);
    EXPECT_GE(panel.sizeHint().width(), CTaskPanelWnd::kMinimumWidth);
}

TEST_F(CTaskPanelWndTest, AShortScrollAreaScrollsTheItemsRatherThanCuttingThemOff) {
    // setWidget gives the scroll area ownership of the panel, so the panel is made with new and
    // never deleted here.
    auto* panelInArea = new CTaskPanelWnd();
    const int group = panelInArea->AddGroup(7610, QStringLiteral("Detailed Views"));
    for (int id = 7612; id < 7620; ++id) panelInArea->AddItem(group, id, QStringLiteral("Item"));
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setWidget(panelInArea);
    area.resize(240, 120);
    area.show();
    PumpEvents();
    // Eight items do not fit in 120 pixels. The panel keeps its hinted height, and the area's
    // scroll bar gets a range instead of the items being cut off.
    EXPECT_EQ(panelInArea->height(), panelInArea->sizeHint().height());
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
}

}  // namespace
