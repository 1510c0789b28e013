// A view the frame is told of by its catalog entry alone gets everything the frame shows of a view:
// its menu item, its "Views" item with its image, its tab title and its command.
#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/TessaviewViews.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/AppState.h"
#include "shell/CMainFrame.h"
#include "shell/CMainMenu.h"
#include "shell/CMessageTab.h"
#include "shell/CTaskPanelWnd.h"
#include "shell/MainFrameParts.h"
#include "tests/shell/FrameTestFixture.h"
#include "tests/shell/RecordingView.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "widgets/CShellArtwork.h"

namespace {

constexpr int kNewView = 60001;
constexpr int kNewCommand = 32990;
constexpr int kNewItem = 7690;

QPixmap NewIcon() { return CShellArtwork::LargeImage(CShellArtwork::Glyph::Wave, QColor(164, 0, 0)); }

// The program's views and one more, as a new view's row describes it.
class OneMoreViewParts final : public MainFrameParts {
  public:
    std::vector<ViewCatalogEntry> Views() const override {
        std::vector<ViewCatalogEntry> views = TessaviewViews::Entries();
        views.push_back({kNewView, "NewChartView", "Signal strength over time\nC/N0", kNewCommand,
                         "C/N0 over Time", kNewItem, NewIcon});
        return views;
    }
    void CreateToolsBandDialogs(CMainFrame&, CDockBarTools&) override {}
    void CreateViewsAndTools(CMainFrame&) override {}
};

class ViewCatalogRowTest : public FrameTestFixture<> {
  protected:
    void SetUp() override {
        store = std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini")));
        frame = std::make_unique<CMainFrame>(services, sessions, *store, state, &moreParts);
        ASSERT_TRUE(frame->Create());
    }

    OneMoreViewParts moreParts;
    // The views write to it until the frame goes.
    std::vector<std::string> log;
};

TEST_F(ViewCatalogRowTest, ANewRowIsInTheMenuThePaneAndTheTabsAndItsCommandOpensIt) {
    // "Detailed Views": the program's own, then the new one.
    int programViews = 0;
    for (const ViewCatalogEntry& entry : TessaviewViews::Entries()) programViews += entry.menuCommand != 0 ? 1 : 0;
    QMenu* detailed = frame->menuBar()->actions()[1]->menu();
    ASSERT_EQ(detailed->actions().size(), programViews + 1);
    EXPECT_EQ(detailed->actions().back()->data().toInt(), kNewCommand);
    EXPECT_EQ(detailed->actions().back()->text(), QStringLiteral("C/N0 over Time"));

    CTaskPanelWnd* panel = MainFrameTestProbe(*frame).GetTaskPanel();
    ASSERT_EQ(panel->GroupItems(0).size(), size_t(programViews + 1));
    EXPECT_EQ(panel->GroupItems(0).back(), kNewItem);
    EXPECT_EQ(panel->ItemCaption(kNewItem), QStringLiteral("C/N0 over Time"));
    EXPECT_TRUE(panel->HasImage(kNewItem));
    EXPECT_EQ(frame->Catalog().TaskImage(kNewItem).toImage(), NewIcon().toImage());
    // The other items keep their own images.
    EXPECT_NE(frame->Catalog().TaskImage(7612).toImage(), NewIcon().toImage());

    auto* view = new RecordingView(services, &log, "chart", 2, frame->GetTabHost());
    ASSERT_TRUE(frame->AddView(kNewView, view));
    EXPECT_EQ(view->GetTitle(), QStringLiteral("C/N0"));
    frame->OnCommand(kNewCommand);
    EXPECT_EQ(frame->GetTabHost()->currentWidget(), view);
    MainFrameTestProbe(*frame).CloseAll();
    emit panel->ItemClicked(kNewItem);
    EXPECT_EQ(frame->GetTabHost()->currentWidget(), view);
}

TEST_F(ViewCatalogRowTest, AViewNoRowDescribesHasNoTitleAndNoCommandReachesIt) {
    auto* view = new RecordingView(services, &log, "stray", 2, frame->GetTabHost());
    ASSERT_TRUE(frame->AddView(60002, view));
    EXPECT_EQ(view->GetTitle(), QString());
    EXPECT_EQ(frame->Catalog().FindByTarget(ViewToolCatalog::Kind::View, 60002), nullptr);
}

}  // namespace
