// Obsforge's window with its Quality page beside the conversion's.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabBar>

#include "converter/qt/CObsforgeDlg.h"
#include "converter/qt/ObsforgeQualityPage.h"
#include "platform/qt/QtProfileStore.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// A check that fails at once: the tab's tests need none to succeed.
QualityEngine RefusingEngine() {
    return {[](const QualityOptions&, const QualityRunHooks&, QualityReport&, std::string& error) {
                error = "refused";
                return false;
            },
            [](const QualityReport&) { return std::string(); }, [](const QualityReport&) { return std::string(); }};
}

class ObsforgeWindowQualityTabTest : public ::testing::Test {
  protected:
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    TempDirectory folder;
    QtProfileStore profile{QString::fromStdString(folder.PathOf("obsforge.ini"))};
    CObsforgeDlg dialog{router, &profile, prompter, nullptr};
};

TEST_F(ObsforgeWindowQualityTabTest, AloneTheConversionShowsNoTabs) {
    dialog.show();
    PumpEvents();
    EXPECT_EQ(dialog.QualityPage(), nullptr);
    EXPECT_EQ(dialog.Tabs()->count(), 1);
    EXPECT_FALSE(dialog.Tabs()->isVisible());
    EXPECT_TRUE(dialog.Control(kObsforgeStart)->isVisible());
}

TEST_F(ObsforgeWindowQualityTabTest, TheQualityTabShowsItsPageInPlaceOfTheConversion) {
    ObsforgeQualityPage* page = dialog.AddQualityPage(RefusingEngine());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.AddQualityPage(RefusingEngine()), page);  // once only
    dialog.show();
    PumpEvents();
    ASSERT_TRUE(dialog.Tabs()->isVisible());
    ASSERT_EQ(dialog.Tabs()->count(), 2);
    EXPECT_EQ(dialog.Tabs()->tabText(0), "RINEX Conversion");
    EXPECT_EQ(dialog.Tabs()->tabText(1), "Quality");
    EXPECT_TRUE(dialog.Control(kObsforgeStart)->isVisible());
    EXPECT_FALSE(page->isVisible());

    dialog.Tabs()->setCurrentIndex(1);
    PumpEvents();
    EXPECT_TRUE(page->CheckButton()->isVisible());
    EXPECT_FALSE(dialog.Control(kObsforgeStart)->isVisible());

    // The page's check runs and reports through the window's router.
    page->SetObservationFile(QStringLiteral("/data/07590920.05o"));
    page->OnCheck();
    ASSERT_TRUE(router.DrainUntil([&] { return !page->IsChecking(); }));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "The check failed: refused");

    dialog.Tabs()->setCurrentIndex(0);
    PumpEvents();
    EXPECT_TRUE(dialog.Control(kObsforgeStart)->isVisible());
    EXPECT_FALSE(page->isVisible());
}

}  // namespace
