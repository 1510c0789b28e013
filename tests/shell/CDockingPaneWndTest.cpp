#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <functional>
#include <utility>
#include <vector>

#include "tests/supportqt/PumpEvents.h"
#include "widgets/CDockingPaneTabbedContainer.h"
#include "widgets/CDockingPaneWnd.h"

namespace {

class CDockingPaneWndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        site.resize(800, 600);
        manager.InstallDockingPanes(&site);
        plain = manager.CreatePane(1, QStringLiteral("Plain"), QSize(200, 100), Qt::LeftDockWidgetArea, 0);
        refreshable = manager.CreatePane(2, QStringLiteral("Refreshable"), QSize(200, 100),
                                         Qt::LeftDockWidgetArea, CDockingPaneWnd::kPaneRefreshable);
        site.tabifyDockWidget(plain, refreshable);
        site.show();
    }
    static CDockingPaneTabbedContainer* Caption(QDockWidget* pane) {
        return qobject_cast<CDockingPaneTabbedContainer*>(pane->titleBarWidget());
    }

    QMainWindow site;
    CDockingPaneWnd manager;
    QDockWidget* plain = nullptr;
    QDockWidget* refreshable = nullptr;
};

// The notifications the manager sent, in order.
struct NotificationLog {
    explicit NotificationLog(CDockingPaneWnd& manager) {
        QObject::connect(&manager, &CDockingPaneWnd::PaneNotification,
                         [this](CDockingPaneWnd::Notification* record) {
                             entries.push_back({record->code, record->pane});
                         });
    }
    std::vector<std::pair<int, QDockWidget*>> entries;
};

TEST_F(CDockingPaneWndTest, RefreshButtonFollowsThePanesOption0x1000) {
    EXPECT_FALSE(Caption(plain)->IsButtonVisible(CDockingPaneTabbedContainer::kRefreshButtonId));
    EXPECT_TRUE(Caption(refreshable)->IsButtonVisible(CDockingPaneTabbedContainer::kRefreshButtonId));
    // Refresh comes after the pane's own buttons.
    EXPECT_EQ(Caption(refreshable)->VisibleButtons().last(), CDockingPaneTabbedContainer::kRefreshButtonId);
    manager.SetPaneOptions(1, CDockingPaneWnd::kPaneRefreshable | CDockingPaneWnd::kPaneNoCloseable);
    EXPECT_TRUE(Caption(plain)->IsButtonVisible(CDockingPaneTabbedContainer::kRefreshButtonId));
    EXPECT_FALSE(Caption(plain)->IsButtonVisible(CDockingPaneTabbedContainer::kCloseButtonId));
}

TEST_F(CDockingPaneWndTest, ARefreshClickSendsOneNotification10NamingThePane) {
    NotificationLog log(manager);
    refreshable->raise();
    CDockingPaneTabbedContainer* caption = Caption(refreshable);
    caption->resize(300, 22);
    const QPointF at = caption->ButtonRect(CDockingPaneTabbedContainer::kRefreshButtonId).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, caption->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, caption->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(caption, &press);
    QCoreApplication::sendEvent(caption, &release);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].first, CDockingPaneWnd::kNotifyRefresh);
    EXPECT_EQ(log.entries[0].second, refreshable);
    // A pane without the option sends nothing.
    Caption(plain)->ClickButton(CDockingPaneTabbedContainer::kRefreshButtonId);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(CDockingPaneWndTest, PanesAskForTheirWindowUntilTheyHaveOne) {
    NotificationLog log(manager);
    manager.AttachWindow(1, new QWidget);
    manager.RequestPaneWindows();
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].first, CDockingPaneWnd::kNotifyShowWindow);
    EXPECT_EQ(log.entries[0].second, refreshable);
}

TEST_F(CDockingPaneWndTest, DefaultOptionsJoinEveryPanesOwnOnesAndTakeTheirButtons) {
    manager.SetDefaultPaneOptions(CDockingPaneWnd::kPaneNoCloseable | CDockingPaneWnd::kPaneNoHideable |
                                  CDockingPaneWnd::kPaneNoFloatable);
    QDockWidget* later = manager.CreatePane(3, QStringLiteral("Later"), QSize(100, 100),
                                            Qt::RightDockWidgetArea, CDockingPaneWnd::kPaneHasMenuButton);
    EXPECT_EQ(manager.GetPaneOptions(plain), 7);
    EXPECT_EQ(manager.GetPaneOptions(refreshable), 0x1007);
    EXPECT_EQ(manager.GetPaneOptions(later), 0x17);
    for (QDockWidget* pane : {plain, refreshable, later}) {
        EXPECT_FALSE(pane->features().testFlag(QDockWidget::DockWidgetClosable)) << manager.GetPaneId(pane);
        EXPECT_FALSE(pane->features().testFlag(QDockWidget::DockWidgetFloatable)) << manager.GetPaneId(pane);
        EXPECT_FALSE(Caption(pane)->IsButtonVisible(CDockingPaneTabbedContainer::kCloseButtonId));
    }
    EXPECT_TRUE(Caption(later)->IsButtonVisible(CDockingPaneTabbedContainer::kMenuButtonId));
    EXPECT_FALSE(Caption(plain)->IsButtonVisible(CDockingPaneTabbedContainer::kMenuButtonId));
}

TEST_F(CDockingPaneWndTest, MenuButtonAsksForTheContextMenuOfItsPane) {
    manager.SetPaneOptions(1, CDockingPaneWnd::kPaneHasMenuButton);
    std::vector<CDockingPaneWnd::Notification> seen;
    QObject::connect(&manager, &CDockingPaneWnd::PaneNotification,
                     [&](CDockingPaneWnd::Notification* record) { seen.push_back(*record); });
    Caption(plain)->ClickButton(CDockingPaneTabbedContainer::kMenuButtonId);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, CDockingPaneWnd::kNotifyContextMenu);
    EXPECT_EQ(seen[0].pane, plain);
}

TEST_F(CDockingPaneWndTest, AttachingAPaneAsksTheOwnerWhoMayRefuse) {
    QDockWidget* right =
        manager.CreatePane(3, QStringLiteral("Right"), QSize(100, 100), Qt::RightDockWidgetArea, 0);
    for (bool refuse : {true, false}) {
        std::vector<std::pair<int, int>> actions;
        auto connection = QObject::connect(&manager, &CDockingPaneWnd::PaneNotification,
                                           [&](CDockingPaneWnd::Notification* record) {
                                               actions.push_back({record->code, record->action});
                                               record->cancel = refuse;
                                           });
        EXPECT_EQ(manager.AttachPane(3, 1), !refuse);
        QObject::disconnect(connection);
        EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{
                               {CDockingPaneWnd::kNotifyAction, CDockingPaneWnd::kActionAttach}}));
        PumpEvents();
        EXPECT_EQ(site.tabifiedDockWidgets(plain).contains(right), !refuse) << refuse;
    }
    EXPECT_FALSE(manager.AttachPane(3, 99));
}

struct SideCase {
    CDockingPaneWnd::Side side;
    bool before;  // left of or above the neighbour
    Qt::Orientation across;
};

TEST(CDockingPaneWndSideTest, APaneTakesItsSideOfTheNeighbour) {
    const SideCase cases[] = {
        {CDockingPaneWnd::Side::Left, true, Qt::Horizontal},
        {CDockingPaneWnd::Side::Right, false, Qt::Horizontal},
        {CDockingPaneWnd::Side::Top, true, Qt::Vertical},
        {CDockingPaneWnd::Side::Bottom, false, Qt::Vertical},
    };
    for (const SideCase& c : cases) {
        QMainWindow site;
        site.resize(800, 600);
        CDockingPaneWnd manager;
        manager.InstallDockingPanes(&site);
        QDockWidget* neighbour =
            manager.CreatePane(1, QStringLiteral("Neighbour"), QSize(300, 300), Qt::LeftDockWidgetArea, 0);
        QDockWidget* pane =
            manager.CreatePaneNextTo(2, QStringLiteral("Pane"), QSize(120, 120), 1, c.side, 0);
        ASSERT_NE(pane, nullptr);
        site.show();
        PumpEvents();
        const int paneAt = c.across == Qt::Horizontal ? pane->x() : pane->y();
        const int neighbourAt = c.across == Qt::Horizontal ? neighbour->x() : neighbour->y();
        EXPECT_EQ(paneAt < neighbourAt, c.before) << int(c.side);
        EXPECT_EQ(site.dockWidgetArea(pane), Qt::LeftDockWidgetArea) << int(c.side);
    }
}

TEST_F(CDockingPaneWndTest, ViewStyleSplittersAreWideAndWhite) {
    EXPECT_EQ(site.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &site), 3);
    manager.SetTheme(std::make_unique<CDockingPaneWndTheme>(true));
    EXPECT_EQ(site.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &site), 10);
}

struct ThemeCase {
    bool viewStyle;
    int splitterWidth;
    QColor splitter;
};

TEST(CDockingPaneWndThemeTest, SplitterAndCaptionSettingsByStyle) {
    for (const ThemeCase& c :
         {ThemeCase{true, 10, QColor(255, 255, 255)}, ThemeCase{false, 3, QColor(134, 134, 134)}}) {
        CDockingPaneWndTheme theme(c.viewStyle);
        EXPECT_EQ(theme.SplitterWidth(), c.splitterWidth);
        EXPECT_EQ(theme.SplitterColour(), c.splitter);
        EXPECT_EQ(theme.CaptionTextColour(), QColor(255, 255, 255));
        EXPECT_EQ(theme.CaptionRectHeight(), 22);
    }
}

QImage Render(int width, const std::function<void(QPainter&)>& draw) {
    QImage image(width, 22, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    draw(painter);
    return image;
}

TEST(CDockingPaneWndThemeTest, OnlyCaptionsWiderThan270GetThePicture) {
    CDockingPaneWndTheme theme(false);
    // The picture's first bar sits at (2, 3) of the centred picture, 5 pixels below the top;
    // the blue caption has no light pixel there.
    auto lightAtPicture = [&](int width) {
        const QImage image =
            Render(width, [&](QPainter& p) { theme.DrawCaption(p, QRect(0, 0, width, 22), QString()); });
        return qRed(image.pixel((width - 24) / 2 + 2, 5 + 3)) > 200;
    };
    EXPECT_FALSE(lightAtPicture(200));
    EXPECT_FALSE(lightAtPicture(270));
    EXPECT_TRUE(lightAtPicture(271));
    EXPECT_TRUE(lightAtPicture(600));
}

TEST(CDockingPaneWndThemeTest, CaptionButtonsDrawTheRowOfTheirStateAndUnknownOnesNothing) {
    CDockingPaneWndTheme theme(false);
    QImage states[3];
    for (int state = 0; state < 3; ++state)
        states[state] =
            Render(20, [&](QPainter& p) { theme.DrawCaptionButton(p, QRect(0, 0, 20, 20), 4001, state); });
    EXPECT_NE(states[0], states[1]);
    EXPECT_NE(states[1], states[2]);
    const QImage untouched = Render(20, [](QPainter&) {});
    EXPECT_EQ(Render(20, [&](QPainter& p) { theme.DrawCaptionButton(p, QRect(0, 0, 20, 20), 1234, 0); }),
              untouched);
}

}  // namespace
