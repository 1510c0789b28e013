// Obsforge's window with its Quality page beside the conversion's.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <fstream>
#include <string>
#include <vector>

#include "converter/qt/CObsforgeDlg.h"
#include "converter/qt/ObsforgeQualityPage.h"
#include "platform/qt/QtProfileStore.h"
#include "quality/QualityCheckJob.h"
#include "quality/QualitySignalTable.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// A check that fails at once: the tab's tests need none to succeed.
QualityEngine RefusingEngine() {
    return {[](const QualityOptions&, const QualityRunHooks&, QualityReport&, std::string& error) {
                error = "refused";
                return false;
            },
            [](const QualityReport&) { return std::string(); },
            [](const QualityReport&) { return std::string(); }};
}

// A real check of a day's hour of a geodetic receiver runs in well under this on a busy machine.
constexpr int kRealCheckWaitMs = 120000;

class ObsforgeWindowQualityTabTest : public ::testing::Test {
  protected:
    // The page as the program has it, shown.
    ObsforgeQualityPage& ProgramPage() {
        ObsforgeQualityPage* page = dialog.AddQualityPage(QualityEngine::Program());
        dialog.Tabs()->setCurrentIndex(1);
        dialog.show();
        return *page;
    }
    bool Checked(const ObsforgeQualityPage& page) {
        return router.DrainUntil([&] { return !page.IsChecking(); }, kRealCheckWaitMs);
    }
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : prompter.questions) texts.push_back(question.text);
        return texts;
    }
    // The table's rows as "system signal" and the text of one column.
    static std::vector<std::string> Rows(const QTableWidget& table) {
        std::vector<std::string> rows;
        for (int row = 0; row < table.rowCount(); ++row)
            rows.push_back(table.item(row, QualitySignalTable::kSystem)->text().toStdString() + " " +
                           table.item(row, QualitySignalTable::kSignal)->text().toStdString());
        return rows;
    }
    static double Number(const QTableWidget& table, int row, int column) {
        bool ok = false;
        const double value = table.item(row, column)->text().toDouble(&ok);
        EXPECT_TRUE(ok) << table.item(row, column)->text().toStdString();
        return ok ? value : -1;
    }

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

// The program's own check of the rover's hour of RINEX 2.10 with its navigation file: a clean file
// of a geodetic receiver, its two GPS signals complete above the mask, multipath of decimetres.
TEST_F(ObsforgeWindowQualityTabTest, ARealCheckOfARinexFileFillsThePage) {
    ObsforgeQualityPage& page = ProgramPage();
    page.SetObservationFile(QString::fromStdString(FixtureObservationPath()));
    page.AddNavigationFiles({QString::fromStdString(FixtureNavigationPath())});
    page.OnCheck();
    ASSERT_TRUE(Checked(page));
    ASSERT_TRUE(Asked().empty()) << Asked().front();

    EXPECT_EQ(page.FactText("Epochs"), "120 of 120 expected (100.0 %)");
    EXPECT_EQ(page.FactText("Interval"), "30 s");
    EXPECT_EQ(page.FactText("First epoch"), "2005-04-02T00:00:00");
    // The receiver's epochs drift by milliseconds from the whole second.
    EXPECT_EQ(page.FactText("Last epoch"), "2005-04-02T00:59:30.005");
    EXPECT_EQ(page.FactText("Elevation mask"), "10\u00b0");
    EXPECT_EQ(page.FactText("Gaps"), "none");
    EXPECT_EQ(page.FactText("Clock jumps"), "none");
    EXPECT_EQ(page.FactText("Position from"), "the file's header");
    EXPECT_EQ(page.Events()->count(), 0);

    const QTableWidget& table = *page.Table();
    ASSERT_EQ(Rows(table), (std::vector<std::string>{"GPS 1C", "GPS 2W"}));
    for (int row = 0; row < table.rowCount(); ++row) {
        SCOPED_TRACE(row);
        const double observations = Number(table, row, QualitySignalTable::kObservations);
        EXPECT_GT(observations, 500);
        EXPECT_LE(observations, Number(table, row, QualitySignalTable::kExpected));
        const double completeness = Number(table, row, QualitySignalTable::kCompleteness);
        EXPECT_GT(completeness, 97);
        EXPECT_LE(completeness, 100);
        const double multipath = Number(table, row, QualitySignalTable::kMultipath);
        EXPECT_GT(multipath, 0.05);
        EXPECT_LT(multipath, 1.0);
        EXPECT_EQ(table.item(row, QualitySignalTable::kSlips)->text(), "0");
    }

    // Saved as the batch check prints and writes them.
    const std::string summary = folder.PathOf("rover.txt");
    const std::string json = folder.PathOf("rover.json");
    ASSERT_TRUE(page.SaveSummary(QString::fromStdString(summary)));
    ASSERT_TRUE(page.SaveJson(QString::fromStdString(json)));
    const std::string summaryText = ReadFileBytes(summary);
    const std::string jsonText = ReadFileBytes(json);
    EXPECT_NE(summaryText.find("G 2W"), std::string::npos) << summaryText;
    EXPECT_TRUE(jsonText.starts_with("{")) << jsonText;
    EXPECT_NE(jsonText.find("\"G 1C\""), std::string::npos) << jsonText;
    EXPECT_NE(jsonText.find("\"present\": 120"), std::string::npos) << jsonText;
}

// A receiver log brings its own ephemerides: no navigation file is needed.
TEST_F(ObsforgeWindowQualityTabTest, ARealCheckOfAReceiverLogNeedsNoNavigationFile) {
    const std::string log = folder.PathOf("ROVER.DAT");
    std::string error;
    ASSERT_TRUE(WriteFixtureLogFile(log, {}, &error)) << error;
    ObsforgeQualityPage& page = ProgramPage();
    page.SetObservationFile(QString::fromStdString(log));
    page.OnCheck();
    ASSERT_TRUE(Checked(page));
    ASSERT_TRUE(Asked().empty()) << Asked().front();
    EXPECT_TRUE(page.FactText("Epochs").startsWith(QStringLiteral("120 of ")))
        << page.FactText("Epochs").toStdString();
    const std::vector<std::string> rows = Rows(*page.Table());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "GPS 1C");
    EXPECT_GT(Number(*page.Table(), 0, QualitySignalTable::kCompleteness), 90);
}

// Stop reaches the program's check: it ends as stopped, with no box and nothing to save.
TEST_F(ObsforgeWindowQualityTabTest, StopEndsARealCheck) {
    FixtureLogOptions longLog;
    longLog.repeatToSeconds = 6 * 3600;
    longLog.intervalSeconds = 1;
    const std::string log = folder.PathOf("LONG.DAT");
    std::string error;
    ASSERT_TRUE(WriteFixtureLogFile(log, longLog, &error)) << error;
    ObsforgeQualityPage& page = ProgramPage();
    page.SetObservationFile(QString::fromStdString(log));
    page.OnCheck();
    page.OnStop();
    ASSERT_TRUE(Checked(page));
    EXPECT_TRUE(Asked().empty()) << Asked().front();
    EXPECT_EQ(page.Status()->text().toStdString(), QualityCheckJob::kStopped);
    EXPECT_EQ(page.Table()->rowCount(), 0);
    EXPECT_FALSE(page.SaveJsonButton()->isEnabled());
}

// A file that is no observation file is told with the check's reason.
TEST_F(ObsforgeWindowQualityTabTest, ARealCheckOfAFileWithoutObservationsIsTold) {
    const std::string text = folder.PathOf("notes.05o");
    std::ofstream(text) << "not a RINEX file\n";
    ObsforgeQualityPage& page = ProgramPage();
    page.SetObservationFile(QString::fromStdString(text));
    page.OnCheck();
    ASSERT_TRUE(Checked(page));
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_TRUE(Asked()[0].starts_with("The check failed: ")) << Asked()[0];
    EXPECT_EQ(page.Table()->rowCount(), 0);
}

}  // namespace
