// The Quality page on a check of the test's own: what it hands the check, what it shows of the
// report, and how a run starts, stops, fails and is saved.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "converter/qt/ObsforgeQualityPage.h"
#include "quality/QualitySignalTable.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportqt/WidgetPicture.h"

namespace {

// 2005-04-02T00:00:00 GPS time.
constexpr double kDay92Of2005 = 1316 * 604800.0 + 6 * 86400.0;

QualityReport SampleReport(const std::string& file) {
    QualityReport report;
    report.file = file;
    report.intervalS = 30;
    report.firstGpsSeconds = kDay92Of2005;
    report.lastGpsSeconds = kDay92Of2005 + 3570;
    report.epochsPresent = 119;
    report.epochsExpected = 120;
    report.gaps = {{kDay92Of2005 + 600, 60}};
    report.clockJumps = {kDay92Of2005 + 1800};
    QualitySignalReport& c1 = report.signals["G 1C"];
    c1.observations = 950;
    c1.expected = 1000;
    c1.completenessPct = 95;
    c1.multipathRmsM = 0.412;
    c1.slips = 2;
    c1.observationsPerSlip = 475;
    c1.cn0MeanDbHz = 44.5;
    c1.cn0ByElevation = {{"10-20", 38.0}, {"20-30", 42.25}};
    QualitySignalReport& p2 = report.signals["G 2W"];
    p2.observations = 800;
    p2.expected = 1000;
    p2.completenessPct = 80;
    QualitySignalReport& r1 = report.signals["R 1C"];
    r1.observations = 990;
    r1.expected = 1000;
    r1.completenessPct = 99;
    return report;
}

// A check the test drives from its own thread: it records what it was given and on which thread,
// reports half-way, and waits to be released (or stopped) before it ends as the test says.
struct DrivenCheck {
    QualityEngine Engine() {
        return {[this](const QualityOptions& options, const QualityRunHooks& hooks, QualityReport& report,
                       std::string& error) {
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        given = options;
                        thread = std::this_thread::get_id();
                    }
                    if (reportsProgress) hooks.progress(0.5);
                    started = true;
                    WaitUntil([&] { return released.load() || hooks.stopAsked(); });
                    if (hooks.stopAsked()) return false;
                    error = failure;
                    if (!failure.empty()) return false;
                    report = SampleReport(options.file);
                    return true;
                },
                [](const QualityReport& report) { return "summary of " + report.file + "\n"; },
                [](const QualityReport& report) { return "{\"file\": \"" + report.file + "\"}\n"; }};
    }

    std::mutex mutex;
    QualityOptions given;
    std::thread::id thread;
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
    std::string failure;          // set before the check starts
    bool reportsProgress = true;  // as a log's check does; a RINEX file's tells only its end
};

class ObsforgeQualityPageTest : public ::testing::Test {
  protected:
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : prompter.questions) texts.push_back(question.text);
        return texts;
    }
    bool Started() {
        return router.DrainUntil([&] { return check.started.load(); });
    }
    bool Ended() {
        return router.DrainUntil([&] { return !page.IsChecking(); });
    }
    // A check of the sample report run to its end.
    void CheckToEnd() {
        page.SetObservationFile(QString::fromStdString(folder.PathOf("07590920.05o")));
        page.OnCheck();
        ASSERT_TRUE(Started());
        check.released = true;
        ASSERT_TRUE(Ended());
    }
    std::vector<std::string> TableColumn(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < page.Table()->rowCount(); ++row)
            texts.push_back(page.Table()->item(row, column)->text().toStdString());
        return texts;
    }
    std::vector<std::string> HeaderTexts() const {
        std::vector<std::string> texts;
        for (int column = 0; column < page.Table()->columnCount(); ++column)
            texts.push_back(page.Table()->horizontalHeaderItem(column)->text().toStdString());
        return texts;
    }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    TempDirectory folder;
    DrivenCheck check;
    ObsforgeQualityPage page{check.Engine(), router, prompter, nullptr};
};

TEST_F(ObsforgeQualityPageTest, ChecksTheChosenFileOffTheUiThreadAndShowsTheReport) {
    EXPECT_EQ(page.MaskBox()->value(), 10);
    const std::string observations = folder.PathOf("07590920.05o");
    page.SetObservationFile(QString::fromStdString(observations));
    page.AddNavigationFiles({QStringLiteral("/data/b.05n"), QStringLiteral("/data/a.05g")});
    page.AddNavigationFiles({QStringLiteral("/data/b.05n")});  // listed once
    page.MaskBox()->setValue(15);
    page.OnCheck();
    ASSERT_TRUE(Started());
    // The bar follows the check's progress; nothing can be started, changed or saved meanwhile.
    ASSERT_TRUE(router.DrainUntil([&] { return page.Bar()->value() == 50; }));
    EXPECT_TRUE(page.IsChecking());
    EXPECT_FALSE(page.CheckButton()->isEnabled());
    EXPECT_FALSE(page.FileEdit()->isEnabled());
    EXPECT_FALSE(page.MaskBox()->isEnabled());
    EXPECT_TRUE(page.StopButton()->isEnabled());
    EXPECT_FALSE(page.SaveJsonButton()->isEnabled());
    check.released = true;
    ASSERT_TRUE(Ended());

    {
        std::lock_guard<std::mutex> lock(check.mutex);
        EXPECT_NE(check.thread, std::this_thread::get_id());
        EXPECT_EQ(check.given.file, observations);
        EXPECT_EQ(check.given.navFiles, (std::vector<std::string>{"/data/b.05n", "/data/a.05g"}));
        EXPECT_EQ(check.given.elevationMaskDeg, 15);
    }
    EXPECT_TRUE(Asked().empty()) << Asked().front();
    EXPECT_EQ(page.Bar()->value(), 100);
    EXPECT_EQ(page.Status()->text(), "Checked 07590920.05o: 3 signals.");
    EXPECT_TRUE(page.CheckButton()->isEnabled());
    EXPECT_FALSE(page.StopButton()->isEnabled());
    EXPECT_TRUE(page.SaveSummaryButton()->isEnabled());
    EXPECT_TRUE(page.SaveJsonButton()->isEnabled());

    EXPECT_EQ(page.FactText("File").toStdString(), observations);
    EXPECT_EQ(page.FactText("Epochs"), "119 of 120 expected (99.2 %)");
    EXPECT_EQ(page.FactText("First epoch"), "2005-04-02T00:00:00");
    EXPECT_EQ(page.FactText("Gaps"), "1, 60 s in all");
    EXPECT_EQ(page.FactText("Clock jumps"), "1 jump");
    ASSERT_EQ(page.Events()->count(), 2);
    EXPECT_EQ(page.Events()->item(0)->text(), "Gap from 2005-04-02T00:10:00, 60 s");
    EXPECT_EQ(page.Events()->item(1)->text(), "Clock jump at 2005-04-02T00:30:00");

    const std::vector<std::string> headers = HeaderTexts();
    ASSERT_EQ(headers.size(), size_t(QualitySignalTable::kFixedColumns) + 2);
    EXPECT_EQ(headers[QualitySignalTable::kCompleteness], "Completeness %");
    EXPECT_EQ(headers[QualitySignalTable::kFixedColumns + 1], "C/N0 20-30\u00b0");
    EXPECT_EQ(TableColumn(QualitySignalTable::kSystem), (std::vector<std::string>{"GPS", "GPS", "GLONASS"}));
    EXPECT_EQ(TableColumn(QualitySignalTable::kSignal), (std::vector<std::string>{"1C", "2W", "1C"}));
    EXPECT_EQ(TableColumn(QualitySignalTable::kMultipath), (std::vector<std::string>{"0.412", "-", "-"}));
    EXPECT_EQ(TableColumn(QualitySignalTable::kObservationsPerSlip),
              (std::vector<std::string>{"475", "-", "-"}));
    EXPECT_EQ(TableColumn(QualitySignalTable::kFixedColumns + 1),
              (std::vector<std::string>{"42.2", "-", "-"}));
    SaveWidgetPicture(page, QStringLiteral("obsforge-quality-page.png"));
}

TEST_F(ObsforgeQualityPageTest, ARemovedNavigationFileIsNotGivenToTheCheck) {
    page.AddNavigationFiles({QStringLiteral("/data/a.05n"), QStringLiteral("/data/b.05n")});
    page.NavigationList()->setCurrentRow(0);
    page.OnRemoveNavigationFile();
    page.AddNavigationFiles({QStringLiteral("/data/c.05g")});
    CheckToEnd();
    std::lock_guard<std::mutex> lock(check.mutex);
    EXPECT_EQ(check.given.navFiles, (std::vector<std::string>{"/data/b.05n", "/data/c.05g"}));
}

TEST_F(ObsforgeQualityPageTest, AClickOnAColumnsTitleSortsByItAndASecondTurnsTheOrder) {
    CheckToEnd();
    const auto click = [&](int column) { Q_EMIT page.Table()->horizontalHeader()->sectionClicked(column); };
    click(QualitySignalTable::kCompleteness);
    EXPECT_EQ(TableColumn(QualitySignalTable::kCompleteness),
              (std::vector<std::string>{"80.0", "95.0", "99.0"}));
    EXPECT_EQ(page.Table()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    click(QualitySignalTable::kCompleteness);
    EXPECT_EQ(TableColumn(QualitySignalTable::kCompleteness),
              (std::vector<std::string>{"99.0", "95.0", "80.0"}));
    EXPECT_EQ(page.Table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Each row's cells move with it.
    EXPECT_EQ(TableColumn(QualitySignalTable::kSystem), (std::vector<std::string>{"GLONASS", "GPS", "GPS"}));
    EXPECT_EQ(TableColumn(QualitySignalTable::kSignal), (std::vector<std::string>{"1C", "1C", "2W"}));
    click(QualitySignalTable::kMultipath);
    EXPECT_EQ(TableColumn(QualitySignalTable::kMultipath), (std::vector<std::string>{"0.412", "-", "-"}));
}

TEST_F(ObsforgeQualityPageTest, StopEndsTheCheckWithoutABoxAndLeavesNothingToSave) {
    check.reportsProgress = false;
    page.SetObservationFile(QStringLiteral("/data/07590920.05o"));
    page.OnCheck();
    ASSERT_TRUE(Started());
    EXPECT_EQ(page.Bar()->maximum(), 0);  // busy: no progress told yet
    page.OnStop();
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(Asked().empty()) << Asked().front();
    EXPECT_EQ(page.Status()->text().toStdString(), QualityCheckJob::kStopped);
    EXPECT_EQ(page.Bar()->maximum(), 100);
    EXPECT_EQ(page.Bar()->value(), 0);
    EXPECT_EQ(page.Table()->rowCount(), 0);
    EXPECT_FALSE(page.SaveSummaryButton()->isEnabled());
    EXPECT_TRUE(page.CheckButton()->isEnabled());
    EXPECT_FALSE(page.SaveSummary(QString::fromStdString(folder.PathOf("summary.txt"))));
    EXPECT_EQ(Asked(), std::vector<std::string>{"There is no report to save: check a file first."});
}

TEST_F(ObsforgeQualityPageTest, AFailedCheckIsToldWithItsReason) {
    check.failure = "No observations in the file.";
    page.SetObservationFile(QStringLiteral("/data/empty.05o"));
    page.OnCheck();
    ASSERT_TRUE(Started());
    check.released = true;
    ASSERT_TRUE(Ended());
    EXPECT_EQ(Asked(), std::vector<std::string>{"The check failed: No observations in the file."});
    EXPECT_EQ(prompter.questions.at(0).caption, "Quality");
    EXPECT_EQ(page.Status()->text(), "No observations in the file.");
    EXPECT_EQ(page.Table()->rowCount(), 0);
    EXPECT_EQ(page.FactText("Epochs"), "");
    EXPECT_FALSE(page.SaveJsonButton()->isEnabled());
}

TEST_F(ObsforgeQualityPageTest, NoFileChosenAsksForOneAndStartsNothing) {
    page.SetObservationFile(QStringLiteral("   "));
    page.OnCheck();
    EXPECT_FALSE(page.IsChecking());
    EXPECT_EQ(Asked(), std::vector<std::string>{"Choose the observation file to check."});
    EXPECT_FALSE(check.started);
}

// A new check forgets the last one's report as it starts, so nothing stale is shown or saved.
TEST_F(ObsforgeQualityPageTest, ASecondCheckClearsTheFirstReportAsItStarts) {
    CheckToEnd();
    ASSERT_EQ(page.Table()->rowCount(), 3);
    check.started = false;
    check.released = false;
    page.OnCheck();
    ASSERT_TRUE(Started());
    EXPECT_EQ(page.Table()->rowCount(), 0);
    EXPECT_EQ(page.Events()->count(), 0);
    EXPECT_EQ(page.FactText("Gaps"), "");
    EXPECT_FALSE(page.SaveSummaryButton()->isEnabled());
    check.released = true;
    ASSERT_TRUE(Ended());
    EXPECT_EQ(page.Table()->rowCount(), 3);
}

TEST_F(ObsforgeQualityPageTest, SavesTheReportsSummaryAndJsonAsTheCheckRendersThem) {
    CheckToEnd();
    const std::string summary = folder.PathOf("summary.txt");
    const std::string json = folder.PathOf("report.json");
    ASSERT_TRUE(page.SaveSummary(QString::fromStdString(summary)));
    ASSERT_TRUE(page.SaveJson(QString::fromStdString(json)));
    const std::string file = folder.PathOf("07590920.05o");
    EXPECT_EQ(ReadFileBytes(summary), "summary of " + file + "\n");
    EXPECT_EQ(ReadFileBytes(json), "{\"file\": \"" + file + "\"}\n");
    EXPECT_TRUE(Asked().empty());

    const std::string nowhere = folder.PathOf("missing/report.json");
    EXPECT_FALSE(page.SaveJson(QString::fromStdString(nowhere)));
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_TRUE(Asked()[0].starts_with("Unable to save " + nowhere + ": ")) << Asked()[0];
}

// Closing the window with a check under way stops the check and waits for it; what it would have
// reported reaches no page.
TEST(ObsforgeQualityPageClosingTest, APageClosedDuringACheckStopsIt) {
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    DrivenCheck check;
    std::atomic<bool> sawStop{false};
    QualityEngine engine = check.Engine();
    engine.run = [&, run = engine.run](const QualityOptions& options, const QualityRunHooks& hooks,
                                       QualityReport& report, std::string& error) {
        const bool done = run(options, hooks, report, error);
        sawStop = hooks.stopAsked();
        return done;
    };
    auto page = std::make_unique<ObsforgeQualityPage>(engine, router, prompter, nullptr);
    page->SetObservationFile(QStringLiteral("/data/07590920.05o"));
    page->OnCheck();
    ASSERT_TRUE(router.DrainUntil([&] { return check.started.load(); }));
    page.reset();
    EXPECT_TRUE(sawStop);
    // Whatever the check posted before it stopped is dropped with the page, never run on it.
    router.Router().Drain();
    EXPECT_TRUE(prompter.questions.empty());
}

// What the file names is shown as it stands, never read as markup.
TEST_F(ObsforgeQualityPageTest, TextFromTheFileIsShownAsPlainText) {
    CheckToEnd();
    check.started = false;
    check.released = false;
    const QString marked = QString::fromStdString(folder.PathOf("<b>site &amp; %2.05o"));
    page.SetObservationFile(marked);
    page.OnCheck();
    ASSERT_TRUE(Started());
    check.released = true;
    ASSERT_TRUE(Ended());
    EXPECT_EQ(page.FactText("File"), marked);
    const QLabel* shown = nullptr;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->text() == marked) shown = label;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    EXPECT_EQ(page.Status()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page.Status()->text(), "Checked <b>site &amp; %2.05o: 3 signals.");
}

}  // namespace
