// The dashboard's pane menus lead to the other views through the frame's navigator, and only a
// dashboard is taken for one.

#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "frameapi/CatalogIds.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/supportqt/FakeFrame.h"
#include "views/CMessageViewDashBoard.h"
#include "views/SkyPlotSatelliteTable.h"

namespace {

TEST(CMessageViewDashBoardMenus, EachPaneMenuShowsItsViewThroughTheNavigator) {
    CQZTFlexIOConfigurator configurator(CreateFlexIODevice);
    ScriptedPrompter prompter;
    SkyPlotSatelliteTable skyPlotTable;
    FakeFrame frame;
    QWidget host;
    CMessageViewDashBoard dashboard(&host, configurator, prompter, skyPlotTable, frame, frame, frame);
    for (int pane : {CMessageViewDashBoard::kPvtPane, CMessageViewDashBoard::kVelocityPane,
                     CMessageViewDashBoard::kHeliorayPane, CMessageViewDashBoard::kSkyplotPane})
        dashboard.OnCommand(CMessageViewDashBoard::PaneMenuCommand(pane));
    EXPECT_EQ(frame.shownViews,
              (std::vector<int>{ViewId::kPvt, ViewId::kPvt, ViewId::kHelioray, ViewId::kChannelStatus}));
}

TEST(CMessageViewDashBoardLookup, OnlyTheDashboardIsFoundAsOne) {
    CQZTFlexIOConfigurator configurator(CreateFlexIODevice);
    ScriptedPrompter prompter;
    QWidget host;
    CMessageViewBase other(&host, configurator, prompter);
    EXPECT_EQ(CMessageViewDashBoard::FromView(&other), nullptr);
    EXPECT_EQ(CMessageViewDashBoard::FromView(nullptr), nullptr);
}

}  // namespace
