// The log tools as a user meets them, on a log of real observations: "Data Parsing" and "RINEX File
// Processing" opened from their "Post Processing" items in the whole program, and Obsforge's own
// window with its Quality page. Each must do its job on the log (the page on a real RINEX file);
// TESSAVIEW_GUIDE_PICTURES keeps a picture of each.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QString>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/qt/CObsforgeDlg.h"
#include "converter/qt/ObsforgeQualityPage.h"
#include "logtools/qt/CConfigureObsforgeDlg.h"
#include "logtools/qt/DumpZeph.h"
#include "platform/qt/QtProfileStore.h"
#include "quality/QualityCheckJob.h"
#include "widgets/CBrowseEdit.h"
#include "shell/CMainFrame.h"
#include "frameapi/CatalogIds.h"
#include "tests/app/GuidePicture.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

namespace fs = std::filesystem;

// Adds a recorded receiver log, ROVER.DAT, and an empty "rinex" output folder to the whole-program
// fixture, plus readers for the prompter's messages and the files written.
class GuideToolPicturesTest : public GuideProgramFixture {
  protected:
    void SetUp() override {
        GuideProgramFixture::SetUp();
        log = TempPath("ROVER.DAT");
        std::string error;
        // The fixture log is written with no options; on failure the error text is printed and the
        // test body is skipped.
        ASSERT_TRUE(WriteFixtureLogFile(log, {}, &error)) << error;
        output = TempPath("rinex");
        fs::create_directory(output);
    }
    // The texts of every message the program put to the user through the scripted prompter, in
    // order.
    std::vector<std::string> Said() const {
        std::vector<std::string> texts;
        for (const auto& question : prompter.questions) texts.push_back(question.text);
        return texts;
    }
    // The files written into the output folder.
    std::vector<std::string> Written() const {
        std::vector<std::string> names;
        // Directory order is unspecified, so callers rely only on the count or contents, never on
        // the order.
        for (const auto& entry : fs::directory_iterator(output)) names.push_back(entry.path().filename().string());
        return names;
    }

    std::string log;
    std::string output;
};

TEST_F(GuideToolPicturesTest, DataParsingScansTheLogForTheTimeSpanOfEachMessage) {
    frame->OnCommand(CommandId::kToolDataParsing);
    // The tool's dialog is looked up by tool ID after the command runs; a missing or differently
    // typed dialog gives null.
    auto* dialog = qobject_cast<DumpZeph*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kDataParsing));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    dynamic_cast<CBrowseEdit*>(dialog->Control(DumpZeph::kFileBox))->SetText(QString::fromStdString(log));
    // Every message type is ticked before the scan, so MEAS1B is counted too.
    dialog->OnCheckAll();
    dialog->OnScan();
    // The scan's last report gives the controls back.
    ASSERT_TRUE(
        PumpUntil([&] { return !dialog->IsRunning() && dialog->Control(DumpZeph::kStart)->isEnabled(); }));
    // The log's measurements were found and counted.
    bool measurementsCounted = false;
    // Each row whose name contains MEAS1B sets the flag from its epoch count, so the last such row
    // decides.
    for (int row = 0; row < dialog->List()->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = dialog->List()->topLevelItem(row);
        if (item->text(DumpZeph::kColumnName).contains(QStringLiteral("MEAS1B")))
            measurementsCounted = item->text(DumpZeph::kColumnEpochs).toInt() > 0;
    }
    EXPECT_TRUE(measurementsCounted);
    SaveGuidePicture(*dialog, QStringLiteral("data-parsing.png"));
}

TEST_F(GuideToolPicturesTest, RinexFileProcessingConvertsTheLog) {
    frame->OnCommand(CommandId::kToolRinex);
    auto* dialog = qobject_cast<CConfigureObsforgeDlg*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kRinex));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    dynamic_cast<CBrowseEdit*>(dialog->Control(CConfigureObsforgeDlg::kInputFile))->SetText(QString::fromStdString(log));
    dynamic_cast<CBrowseEdit*>(dialog->Control(CConfigureObsforgeDlg::kOutputDirectory))
        ->SetText(QString::fromStdString(output));
    dialog->OnStart();
    // If conversion never started, the prompts shown to the user are printed to explain why.
    ASSERT_TRUE(dialog->IsConverting()) << testing::PrintToString(Said());
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsConverting(); }));
    // Exactly one message is expected: the completion notice, with no warning or error before it.
    EXPECT_EQ(Said(), std::vector<std::string>{"Rinex output completed."});
    EXPECT_EQ(Written().size(), 2u) << testing::PrintToString(Written());  // observations and navigation
    SaveGuidePicture(*dialog, QStringLiteral("rinex.png"));
}

TEST_F(GuideToolPicturesTest, ObsforgesWindowConvertsItsListOfLogs) {
    QtProfileStore profile(QString::fromStdString(TempPath("Obsforge.ini")));
    CObsforgeDlg dialog(services.Router(), &profile, prompter, nullptr);
    dialog.AddQualityPage(QualityEngine::Program());  // as the program has it
    dialog.AddInputFiles({QString::fromStdString(log)});
    dialog.show();
    ASSERT_EQ(dialog.InputList()->count(), 1);
    // The picture is taken before Start because a converted log leaves the input list, as the
    // count of 0 below shows.
    SaveGuidePicture(dialog, QStringLiteral("obsforge.png"));
    dialog.OnStart();
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsConverting(); }));
    EXPECT_EQ(Said(), std::vector<std::string>{"Rinex output completed."});
    EXPECT_EQ(dialog.InputList()->count(), 0);
    // Next to the log, as the output folder follows the first log's.
    int observationFiles = 0;
    // A match starts with the log name's first four letters and ends in O, the observation-file
    // type letter of RINEX 2 short names; each bool adds 0 or 1.
    for (const auto& entry : fs::directory_iterator(dir.path().toStdString()))
        observationFiles += entry.path().filename().string().starts_with("ROVE") &&
                            entry.path().filename().string().ends_with("O");
    EXPECT_EQ(observationFiles, 1);
}

TEST_F(GuideToolPicturesTest, ObsforgesQualityPageChecksARinexFile) {
    // Fixture RINEX files are copied under RINEX 2 short names, an observation file ending in o
    // and a navigation file ending in n, sharing one stem.
    const std::string observations = TempPath("07590920.05o");
    const std::string navigation = TempPath("07590920.05n");
    fs::copy_file(FixtureObservationPath(), observations);
    fs::copy_file(FixtureNavigationPath(), navigation);
    QtProfileStore profile(QString::fromStdString(TempPath("Obsforge.ini")));
    CObsforgeDlg dialog(services.Router(), &profile, prompter, nullptr);
    ObsforgeQualityPage* page = dialog.AddQualityPage(QualityEngine::Program());
    // The tab at index 1 is shown, so the picture below shows that tab.
    dialog.Tabs()->setCurrentIndex(1);
    dialog.show();
    page->SetObservationFile(QString::fromStdString(observations));
    page->AddNavigationFiles({QString::fromStdString(navigation)});
    page->OnCheck();
    ASSERT_TRUE(PumpUntil([&] { return !page->IsChecking(); }));
    // An empty prompt list means the check finished without any message to the user.
    EXPECT_TRUE(Said().empty()) << testing::PrintToString(Said());
    // The text of the fact labelled "Epochs" must read in full "120 of 120 expected (100.0 %)".
    EXPECT_EQ(page->FactText("Epochs"), "120 of 120 expected (100.0 %)");
    EXPECT_EQ(page->Table()->rowCount(), 2);
    SaveGuidePicture(dialog, QStringLiteral("obsforge-quality.png"));
}

}  // namespace
