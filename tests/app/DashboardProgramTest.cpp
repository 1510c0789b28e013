// The program opens on the dashboard, and its pane menus bring the other views to the front.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QTemporaryDir>

#include "app/TessaviewParts.h"
#include "app/TessaviewProgram.h"
#include "app/TessaviewServices.h"
#include "frameapi/CatalogIds.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/CMainFrame.h"
#include "shell/CMessageTab.h"
#include "tests/app/StandInView.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/supportqt/PumpEvents.h"
#include "views/CMessageViewDashBoard.h"
#include "widgets/CDockingPaneWnd.h"

namespace {

class DashboardProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Stand-ins for the views the dashboard's menus name.
        for (int id : {ViewId::kPvt, ViewId::kHelioray, ViewId::kChannelStatus})
            parts.SetViewMaker(id, [](QWidget* host, CMainFrame&) { return new StandInView(host); });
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

TEST_F(DashboardProgramTest, OpensOnTheDashboardWhoseMenusShowTheirViews) {
    CMessageViewDashBoard* dashboard = CMessageViewDashBoard::FromView(frame->FindView(ViewId::kDashboard));
    ASSERT_NE(dashboard, nullptr);
    ASSERT_GE(frame->GetTabHost()->count(), 1);
    EXPECT_EQ(frame->GetTabHost()->widget(0), dashboard);
    EXPECT_EQ(frame->GetTabHost()->tabText(0), QStringLiteral("Dashboard"));
    EXPECT_EQ(dashboard->GetViewFlags(), 5);
    // A view that is not the dashboard is never taken for it.
    EXPECT_EQ(CMessageViewDashBoard::FromView(frame->FindView(ViewId::kHelioray)), nullptr);

    const struct {
        int pane;
        int view;
    } cases[] = {{CMessageViewDashBoard::kHeliorayPane, ViewId::kHelioray},
                 {CMessageViewDashBoard::kPvtPane, ViewId::kPvt},
                 {CMessageViewDashBoard::kVelocityPane, ViewId::kPvt},
                 {CMessageViewDashBoard::kSkyplotPane, ViewId::kChannelStatus}};
    for (const auto& c : cases) {
        dashboard->OnCommand(CMessageViewDashBoard::PaneMenuCommand(c.pane));
        EXPECT_EQ(frame->GetTabHost()->currentWidget(), frame->FindView(c.view)->ViewWidget()) << c.pane;
    }
    EXPECT_EQ(CMessageViewDashBoard::PaneMenuCommand(CMessageViewDashBoard::kAlertsPane), 0);
}

// The fixed-size position and velocity panes stay packed at the top of their column, however tall
// the window and after other tabs were in front.
TEST_F(DashboardProgramTest, PositionAndVelocityPanesStayPackedAtTheTopOfATallWindow) {
    CMessageViewDashBoard* dashboard = CMessageViewDashBoard::FromView(frame->FindView(ViewId::kDashboard));
    ASSERT_NE(dashboard, nullptr);
    frame->resize(1400, 1000);
    frame->show();
    PumpEvents();
    for (int id : {ViewId::kPvt, ViewId::kHelioray, ViewId::kChannelStatus}) {
        frame->ShowView(id);
        PumpEvents();
    }
    frame->GetTabHost()->setCurrentWidget(dashboard);
    PumpEvents();

    CDockingPaneWnd& panes = *dashboard->GetDockingPanes();
    const QRect helioray = panes.FindPane(CMessageViewDashBoard::kHeliorayPane)->geometry();
    const QRect pvt = panes.FindPane(CMessageViewDashBoard::kPvtPane)->geometry();
    const QRect velocity = panes.FindPane(CMessageViewDashBoard::kVelocityPane)->geometry();
    EXPECT_EQ(pvt.top(), helioray.top());
    EXPECT_LE(velocity.top() - pvt.bottom(), 8) << "a gap between the position and velocity panes";
}

}  // namespace
