#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

#include "converter/qt/CObsforgeDlg.h"
#include "logtools/rinex/RinexLongName.h"
#include "platform/qt/QtProfileStore.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/supportqt/WidgetPicture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kConversionWaitMs = 120000;

class ObsforgeDialogTest : public ::testing::Test {
  protected:
    QLineEdit* Edit(int id) { return dynamic_cast<QLineEdit*>(dialog.Control(id)); }
    QCheckBox* Check(int id) { return dynamic_cast<QCheckBox*>(dialog.Control(id)); }
    std::string FixtureLog(const std::string& name, const FixtureLogOptions& options = {}) {
        const std::string path = folder.PathOf(name);
        std::string error;
        EXPECT_TRUE(WriteFixtureLogFile(path, options, &error)) << error;
        return path;
    }
    bool ListEnded() {
        return router.DrainUntil([&] { return !dialog.IsConverting(); }, kConversionWaitMs);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& q : prompter.questions) texts.push_back(q.text);
        return texts;
    }
    // The observation file written for a log whose name starts with stem.
    fs::path Observations(const std::string& stem) const {
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(stem) && name.ends_with("O")) return entry.path();
        }
        return {};
    }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    TempDirectory folder;
    QtProfileStore profile{QString::fromStdString(folder.PathOf("obsforge.ini"))};
    CObsforgeDlg dialog{router, &profile, prompter, nullptr};
};

TEST_F(ObsforgeDialogTest, ConvertsTwoLogsInOrderAndShowsOneFinalBox) {
    const std::string second = FixtureLog("bbbb.dat");
    const std::string first = FixtureLog("aaaa.dat");
    dialog.AddInputFiles({QString::fromStdString(second), QString::fromStdString(first)});
    ASSERT_EQ(dialog.InputList()->item(0)->text().toStdString(), first);  // sorted
    EXPECT_EQ(Edit(kObsforgeOutputDirectory)->text().toStdString(), folder.Path().string() + "/");
    const size_t descriptors = OpenDescriptorCount();

    dialog.OnStart();
    ASSERT_TRUE(ListEnded());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Rinex output completed."});
    EXPECT_EQ(prompter.questions[0].caption, "Information");
    EXPECT_EQ(dialog.InputList()->count(), 0);
    EXPECT_EQ(Edit(kObsforgeWorkingOn)->text(), "");
    EXPECT_EQ(Edit(kObsforgeLeapSeconds)->text(), "13");  // from the engine
    const fs::path a = Observations("aaaa");
    const fs::path b = Observations("bbbb");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_LE(fs::last_write_time(a), fs::last_write_time(b));
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    SaveWidgetPicture(dialog, QStringLiteral("tooldlg-obsforge.png"));
}

TEST_F(ObsforgeDialogTest, AFileThatFailsItsChecksStaysInTheList) {
    const std::string log = FixtureLog("aaaa.dat");
    dialog.AddInputFiles({QString::fromStdString(log)});
    Check(kObsforgeMarkerPosition)->setChecked(true);
    Edit(kObsforgeLatitudeDegrees)->setText("91");
    dialog.OnStart();
    EXPECT_FALSE(dialog.IsConverting());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Please enter a marker position latitude degrees value between -90 and +90.",
                           "Could not validate form."}));
    EXPECT_EQ(Edit(kObsforgeLatitudeDegrees)->text(), "");
    ASSERT_EQ(dialog.InputList()->count(), 1);
    EXPECT_EQ(Edit(kObsforgeWorkingOn)->text().toStdString(), log);
}

// A file whose output cannot be written is reported with an empty bar and no figure, although its
// first pass read the whole log; the bar is full, at 100 %, only for the end of the list.
TEST_F(ObsforgeDialogTest, TheBarIsFullOnlyWhenTheListIsDone) {
    const std::string log = FixtureLog("aaaa.dat");
    dialog.AddInputFiles({QString::fromStdString(log)});
    Edit(kObsforgeOutputDirectory)->setText(QString::fromStdString(folder.PathOf("missing")));
    auto* bar = dynamic_cast<QProgressBar*>(dialog.Control(kObsforgeProgress));
    auto* caption = dynamic_cast<QLabel*>(dialog.Control(kObsforgeProgressCaption));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(caption, nullptr);
    std::vector<int> barAtBox;
    std::vector<std::string> captionAtBox;
    // Start and Cancel as each box shows: the list goes on after the refused file, and is over at the last
    // box.
    std::vector<std::pair<bool, bool>> buttonsAtBox;
    prompter.beforeAnswer = [&] {
        buttonsAtBox.emplace_back(dialog.Control(kObsforgeStart)->isEnabled(),
                                  dialog.Control(kObsforgeCancel)->isEnabled());
        barAtBox.push_back(bar->value());
        captionAtBox.push_back(caption->text().toStdString());
        SaveWidgetPicture(dialog, QStringLiteral("tooldlg-obsforge-at-box-%1.png").arg(captionAtBox.size()));
    };
    dialog.OnStart();
    ASSERT_TRUE(ListEnded());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Unable to Open Observations Output File.",
                                                 "Rinex output completed."}));
    EXPECT_EQ(barAtBox, (std::vector<int>{0, 1000}));
    EXPECT_EQ(buttonsAtBox, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
    ASSERT_EQ(captionAtBox.size(), 2u);
    EXPECT_EQ(captionAtBox[0], "Progress:");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[\\d+\\] : Progress: 100 %$"))
                    .match(QString::fromStdString(captionAtBox[1]))
                    .hasMatch())
        << captionAtBox[1];
}

TEST_F(ObsforgeDialogTest, CancelAnsweredNoKeepsConvertingAndYesCancels) {
    FixtureLogOptions longLog;
    longLog.repeatToSeconds = 6 * 3600;
    longLog.intervalSeconds = 1;
    dialog.AddInputFiles({QString::fromStdString(FixtureLog("aaaa.dat", longLog))});
    prompter.QueueAnswer(PromptAnswer::No);
    dialog.OnStart();
    dialog.OnCancelConversion();
    ASSERT_TRUE(ListEnded());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Are you sure you want to cancel operation?",
                                                 "Rinex output completed."}));

    prompter.questions.clear();
    dialog.AddInputFiles({QString::fromStdString(folder.PathOf("aaaa.dat"))});
    prompter.QueueAnswer(PromptAnswer::Yes);
    dialog.OnStart();
    dialog.OnCancelConversion();
    ASSERT_TRUE(ListEnded());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Are you sure you want to cancel operation?",
                                                 "Rinex output canceled by user."}));
}

TEST_F(ObsforgeDialogTest, ExitDuringAConversionAnsweredYesClosesOnTheCancelResult) {
    FixtureLogOptions longLog;
    longLog.repeatToSeconds = 6 * 3600;
    longLog.intervalSeconds = 1;
    dialog.AddInputFiles({QString::fromStdString(FixtureLog("aaaa.dat", longLog)),
                          QString::fromStdString(FixtureLog("bbbb.dat"))});
    dialog.show();
    prompter.QueueAnswer(PromptAnswer::Yes);
    dialog.OnStart();
    dialog.OnClose();
    EXPECT_TRUE(dialog.isVisible());  // until the cancelled conversion reports
    ASSERT_TRUE(ListEnded());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Rinex output in progress. Are you sure you want to exit the program?",
                           "Rinex output canceled by user."}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.InputList()->count(), 1);  // the second file was never started
}

TEST_F(ObsforgeDialogTest, KeepsItsOptionsInTheProfileStore) {
    Edit(kObsforgeMarkerName)->setText("ABCDEFGHIJ");
    Check(kObsforgeStartTime)->setChecked(true);
    Edit(kObsforgeStartWeek)->setText("2200");
    Edit(kObsforgeStartTow)->setText("345600");
    Edit(kObsforgeLatitudeDegrees)->setText("-0");
    dialog.SaveSettings();

    CObsforgeDlg next(router, &profile, prompter, nullptr);
    EXPECT_EQ(dynamic_cast<QLineEdit*>(next.Control(kObsforgeMarkerName))->text(), "ABCDEFGH");
    EXPECT_TRUE(dynamic_cast<QCheckBox*>(next.Control(kObsforgeStartTime))->isChecked());
    EXPECT_TRUE(dynamic_cast<QLineEdit*>(next.Control(kObsforgeStartWeek))->isEnabled());
    EXPECT_EQ(dynamic_cast<QLineEdit*>(next.Control(kObsforgeStartWeek))->text(), "2200");
    EXPECT_EQ(dynamic_cast<QLineEdit*>(next.Control(kObsforgeStartTow))->text(), "345600");
    EXPECT_EQ(dynamic_cast<QLineEdit*>(next.Control(kObsforgeLatitudeDegrees))->text(), "-0");
    EXPECT_EQ(dynamic_cast<QLineEdit*>(next.Control(kObsforgeAntennaHeight))->text(), " 0.750");
}

// Weeks are kept from their first 4 characters and times of week from their first 6.
TEST_F(ObsforgeDialogTest, StoredWeeksAndTimesOfWeekKeepTheirWidths) {
    folder.Write("obsforge.ini",
                 "[Settings]\r\nCk Start Time=1\r\nStart Week=2200\r\nStart Tow=345600\r\n"
                 "Ck End Time=1\r\nEnd Week=2201\r\nEnd Tow=86400\r\n");
    CObsforgeDlg stored(router, &profile, prompter, nullptr);
    auto box = [&](int id) { return dynamic_cast<QLineEdit*>(stored.Control(id)); };
    EXPECT_EQ(box(kObsforgeStartWeek)->text(), "2200");
    EXPECT_EQ(box(kObsforgeStartTow)->text(), "345600");
    EXPECT_EQ(box(kObsforgeEndWeek)->text(), "2201");
    EXPECT_EQ(box(kObsforgeEndTow)->text(), "86400");

    box(kObsforgeStartWeek)->setText("22021");
    box(kObsforgeEndTow)->setText("6048009");
    stored.SaveSettings();
    const QtProfileStore reread{QString::fromStdString(folder.PathOf("obsforge.ini"))};
    EXPECT_EQ(reread.GetString(kObsforgeSettingsSection, "Start Week", ""), "2202");
    EXPECT_EQ(reread.GetString(kObsforgeSettingsSection, "Start Tow", ""), "345600");
    EXPECT_EQ(reread.GetString(kObsforgeSettingsSection, "End Week", ""), "2201");
    EXPECT_EQ(reread.GetString(kObsforgeSettingsSection, "End Tow", ""), "604800");
}

// Opened from a file manager with logs, the window lists them and converts when Start is pressed.
TEST_F(ObsforgeDialogTest, OpenedWithLogsListsThemAndConvertsOnStart) {
    const std::string second = FixtureLog("bbbb.dat");
    const std::string first = FixtureLog("aaaa.dat");
    dialog.OpenWithLogs({QString::fromStdString(second), QString::fromStdString(first)});
    ASSERT_EQ(dialog.InputList()->count(), 2);
    EXPECT_EQ(dialog.InputList()->item(0)->text().toStdString(), first);
    EXPECT_EQ(Edit(kObsforgeOutputDirectory)->text().toStdString(), folder.Path().string() + "/");
    EXPECT_EQ(dialog.focusWidget(), dialog.Control(kObsforgeStart));
    EXPECT_FALSE(dialog.IsConverting());
    EXPECT_TRUE(Texts().empty());

    dialog.OnStart();
    ASSERT_TRUE(ListEnded());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Rinex output completed."});
    EXPECT_FALSE(Observations("aaaa").empty());
    EXPECT_FALSE(Observations("bbbb").empty());
}

// The "RINEX 2.11" box is ticked exactly when the version is 2.11, whichever of the two is changed,
// and is off at 3.05, to which it does not apply.
TEST_F(ObsforgeDialogTest, TheRinex211BoxFollowsTheVersionAndTheVersionTheBox) {
    auto* version = dynamic_cast<QComboBox*>(dialog.Control(kObsforgeRinexVersion));
    ASSERT_NE(version, nullptr);
    QCheckBox* box = Check(kObsforgeRinex211);
    EXPECT_EQ(version->currentText(), "2.10");
    box->setChecked(true);
    EXPECT_EQ(version->currentText(), "2.11");
    version->setCurrentText("3.05");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    SaveWidgetPicture(dialog, QStringLiteral("tooldlg-obsforge-305.png"));
    box->setChecked(false);
    EXPECT_EQ(version->currentText(), "3.05");
    version->setCurrentText("2.11");
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());
    box->setChecked(false);
    EXPECT_EQ(version->currentText(), "2.10");
}

// The version and the compression boxes go into the job and are kept for the next start.
TEST_F(ObsforgeDialogTest, TheVersionAndCompressionGoIntoTheJobAndAreKept) {
    auto* version = dynamic_cast<QComboBox*>(dialog.Control(kObsforgeRinexVersion));
    ASSERT_NE(version, nullptr);
    version->setCurrentText("3.05");
    Check(kObsforgeHatanaka)->setChecked(true);
    Check(kObsforgeGzip)->setChecked(true);
    dialog.AddInputFiles({QString::fromStdString(FixtureLog("aaaa.dat"))});
    dialog.OnStart();
    EXPECT_TRUE(dialog.CurrentJob().style.rinex305);
    EXPECT_FALSE(dialog.CurrentJob().rinex211);
    EXPECT_TRUE(dialog.CurrentJob().style.hatanaka);
    EXPECT_TRUE(dialog.CurrentJob().style.gzip);
    ASSERT_TRUE(ListEnded());
    dialog.SaveSettings();

    CObsforgeDlg next(router, &profile, prompter, nullptr);
    EXPECT_EQ(dynamic_cast<QComboBox*>(next.Control(kObsforgeRinexVersion))->currentText(), "3.05");
    EXPECT_FALSE(dynamic_cast<QCheckBox*>(next.Control(kObsforgeRinex211))->isChecked());
    EXPECT_TRUE(dynamic_cast<QCheckBox*>(next.Control(kObsforgeHatanaka))->isChecked());
    EXPECT_TRUE(dynamic_cast<QCheckBox*>(next.Control(kObsforgeGzip))->isChecked());
}

// A stored 2.11 box wins over a stored 3.05: only a program that knows no 3.05 can have ticked it.
TEST_F(ObsforgeDialogTest, RestoresTheVersionFromTheStoredVersionAndBox) {
    const struct {
        const char* stored;
        const char* version;
    } cases[] = {{"[Settings]\r\nCk Output v2.11=1\r\n", "2.11"},
                 {"[Settings]\r\nRinex Version=3.05\r\nCk Output v2.11=0\r\n", "3.05"},
                 {"[Settings]\r\nRinex Version=3.05\r\nCk Output v2.11=1\r\n", "2.11"},
                 {"[Settings]\r\nRinex Version=2.11\r\nCk Output v2.11=0\r\n", "2.10"},
                 {"[Settings]\r\nRinex Version=9\r\n", "2.10"}};
    // The store re-reads its file when the file's size or time changed; two cases of one size written
    // within the file system's clock tick would look unchanged, so each case gets a time of its own.
    auto time = fs::file_time_type::clock::now();
    for (const auto& c : cases) {
        folder.Write("obsforge.ini", c.stored);
        time += std::chrono::seconds(2);
        fs::last_write_time(folder.PathOf("obsforge.ini"), time);
        CObsforgeDlg stored(router, &profile, prompter, nullptr);
        EXPECT_EQ(dynamic_cast<QComboBox*>(stored.Control(kObsforgeRinexVersion))->currentText(), c.version)
            << c.stored;
        EXPECT_EQ(dynamic_cast<QCheckBox*>(stored.Control(kObsforgeRinex211))->isChecked(),
                  std::string(c.version) == "2.11")
            << c.stored;
        EXPECT_EQ(dynamic_cast<QCheckBox*>(stored.Control(kObsforgeRinex211))->isEnabled(),
                  std::string(c.version) != "3.05")
            << c.stored;
    }
}

TEST_F(ObsforgeDialogTest, TheAddButtonTakesOneLineLikeTheButtonBelowIt) {
    auto* add = dynamic_cast<QPushButton*>(dialog.Control(kObsforgeAddInputFiles));
    auto* remove = dynamic_cast<QPushButton*>(dialog.Control(kObsforgeDeleteInput));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(add->text(), "Add Input Files:");
    EXPECT_EQ(add->sizeHint().height(), remove->sizeHint().height());
}

// Beside the 2.x names the header shows the 3.05 long name, laid out as the converter writes one.
TEST_F(ObsforgeDialogTest, TheHeaderShowsTheLongNamesOfRinex305) {
    QString longName;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().startsWith("RINEX 3.05: ")) longName = label->text().section(' ', 2, 2);
    }
    RinexLongNameParts parts;
    parts.site = "ROVE";
    parts.country = "XXX";
    parts.start = {2026, 12, 16, 8, 30, 0.0};
    parts.period = "01H";
    parts.frequency = "01S";
    parts.content = "MO";
    parts.extension = "rnx";
    const std::string written = MakeRinexLongName(parts);
    ASSERT_EQ(longName.size(), int(written.size())) << longName.toStdString() << " " << written;
    for (size_t i = 0; i < written.size(); ++i) {
        const bool letterOrDigit = std::isalnum(static_cast<unsigned char>(written[i])) != 0;
        EXPECT_EQ(longName[int(i)].isLetterOrNumber(), letterOrDigit) << i;
        if (!letterOrDigit) {
            EXPECT_EQ(longName[int(i)], QChar(written[i])) << i;
        }
    }
    EXPECT_TRUE(longName.endsWith("_MO.rnx"));
}

TEST_F(ObsforgeDialogTest, StartWithAnEmptyListSaysCompleted) {
    dialog.OnStart();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Rinex output completed."});
    EXPECT_FALSE(dialog.IsConverting());
}

}  // namespace
