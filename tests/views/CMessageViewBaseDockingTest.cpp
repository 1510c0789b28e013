// A view with two docking panes on the base's docking site.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <map>
#include <vector>

#include "widgets/CDockingPaneTabbedContainer.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/MessageViewFixture.h"
#include "views/CMessageViewBase.h"

namespace {

constexpr int kSatellites = 5301;
constexpr int kPosition = 5302;

// Satellites fill the view's left; the position pane sits above them. Only satellites refresh.
class TwoPaneView : public CMessageViewBase {
  public:
    TwoPaneView(const ReceiverWindowServices& services, ReceiverModel& model, QWidget* owner)
        : CMessageViewBase(services, model, owner) {
        CDockingPaneWnd& panes = DockingPanes();
        panes.CreatePane(kSatellites, QStringLiteral("Satellites"), QSize(250, 200), Qt::LeftDockWidgetArea,
                         CDockingPaneWnd::kPaneRefreshable);
        panes.CreatePaneNextTo(kPosition, QStringLiteral("Position"), QSize(250, 90), kSatellites,
                               CDockingPaneWnd::Side::Top, 0);
        AttachPaneWindows();
    }

    QDockWidget* Pane(int id) const { return GetDockingPanes()->FindPane(id); }

    std::map<int, int> windowRequests;
    std::vector<int> refreshed;

  protected:
    QWidget* OnPaneWindowRequest(int paneId) override {
        ++windowRequests[paneId];
        return new QLabel(QString::number(paneId));
    }
    void OnPaneRefresh(int paneId) override { refreshed.push_back(paneId); }
};

class CMessageViewBaseDockingTest : public MessageViewFixture {
  protected:
    void SetUp() override {
        paneView = std::make_unique<TwoPaneView>(services, model, &host);
        host.resize(700, 500);
        paneView->setGeometry(0, 0, 700, 500);
        paneView->show();
        host.show();
        // The site lays its docks out on posted layout requests, one level at a time.
        PumpEvents();
    }
    void TearDown() override { paneView.reset(); }

    static CDockingPaneTabbedContainer* Caption(QDockWidget* pane) {
        return qobject_cast<CDockingPaneTabbedContainer*>(pane->titleBarWidget());
    }

    std::unique_ptr<TwoPaneView> paneView;
};

}  // namespace

TEST_F(CMessageViewBaseDockingTest, PanesGetTheirWindowsOnceAndTheDefaultOptions) {
    CDockingPaneWnd* panes = paneView->GetDockingPanes();
    ASSERT_NE(panes, nullptr);
    EXPECT_EQ(paneView->windowRequests, (std::map<int, int>{{kSatellites, 1}, {kPosition, 1}}));
    for (int id : {kSatellites, kPosition}) {
        QDockWidget* pane = paneView->Pane(id);
        ASSERT_NE(pane, nullptr) << id;
        EXPECT_TRUE(panes->HasWindow(id)) << id;
        EXPECT_EQ(panes->GetPaneOptions(pane) & 7, 7) << id;
        EXPECT_FALSE(pane->features().testFlag(QDockWidget::DockWidgetClosable)) << id;
        EXPECT_FALSE(Caption(pane)->IsButtonVisible(CDockingPaneTabbedContainer::kCloseButtonId)) << id;
        // The site is inside the view, not the main window.
        EXPECT_TRUE(paneView->isAncestorOf(pane)) << id;
    }
    // Asking again attaches nothing twice.
    panes->RequestPaneWindows();
    EXPECT_EQ(paneView->windowRequests[kSatellites], 1);
}

TEST_F(CMessageViewBaseDockingTest, APaneGivenAboveItsNeighbourIsPlacedAboveIt) {
    QDockWidget* satellites = paneView->Pane(kSatellites);
    QDockWidget* position = paneView->Pane(kPosition);
    EXPECT_LT(position->geometry().bottom(), satellites->geometry().top())
        << position->geometry().y() << "+" << position->height() << " " << satellites->geometry().y();
    EXPECT_EQ(position->x(), satellites->x());
    // The panes fill the view between them.
    const QWidget* site = satellites->parentWidget();
    EXPECT_GE(position->height() + satellites->height(), site->height() - 10);
}

TEST_F(CMessageViewBaseDockingTest, AttachingOnePaneToTheOthersContainerIsRefused) {
    CDockingPaneWnd* panes = paneView->GetDockingPanes();
    EXPECT_FALSE(panes->AttachPane(kPosition, kSatellites));
    PumpEvents();
    auto* site = qobject_cast<QMainWindow*>(paneView->Pane(kSatellites)->parentWidget());
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(site->tabifiedDockWidgets(paneView->Pane(kSatellites)).isEmpty());
    // Nor can a drag attach them.
    EXPECT_FALSE(site->dockOptions().testFlag(QMainWindow::AllowTabbedDocks));
}

TEST_F(CMessageViewBaseDockingTest, RefreshOfAPaneReachesTheViewWithThatPane) {
    Caption(paneView->Pane(kSatellites))->ClickButton(CDockingPaneTabbedContainer::kRefreshButtonId);
    // The position pane has no refresh button, so its click does nothing.
    Caption(paneView->Pane(kPosition))->ClickButton(CDockingPaneTabbedContainer::kRefreshButtonId);
    EXPECT_EQ(paneView->refreshed, (std::vector<int>{kSatellites}));
}
