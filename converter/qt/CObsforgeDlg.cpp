#include "converter/qt/CObsforgeDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "converter/ObsforgeDialogForm.h"
#include "converter/qt/ObsforgeQualityPage.h"
#include "logtools/rinex/RinexInputFile.h"
#include "logtools/rinex/RinexResultText.h"
#include "logtools/rinex/RinexStyleChoice.h"
#include "logtools/rinex/RinexVersionChoice.h"
#include "logtools/rinex/qt/RinexChoiceBoxes.h"
#include "logtools/rinex/qt/RinexFormRows.h"
#include "logtools/rinex/qt/RinexJobPanel.h"
#include "logtools/rinex/qt/RinexStyleBoxes.h"
#include "message/TextHelpers.h"
#include "platform/ProfileStore.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CObsforgeDlg::CObsforgeDlg(MessageRouter& router, ProfileStore* profile, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      router_(router),
      profile_(profile),
      prompter_(prompter),
      form_(*this, {kObsforgeMarkerName,
                    kObsforgeAntennaHeight,
                    kObsforgeLeapSeconds,
                    kObsforgeMarkerPosition,
                    {kObsforgeLatitudeDegrees, kObsforgeLatitudeMinutes, kObsforgeLatitudeSeconds,
                     kObsforgeLongitudeDegrees, kObsforgeLongitudeMinutes, kObsforgeLongitudeSeconds,
                     kObsforgeHeight},
                    kObsforgeStartTime,
                    kObsforgeStartWeek,
                    kObsforgeStartTow,
                    kObsforgeEndTime,
                    kObsforgeEndWeek,
                    kObsforgeEndTow}),
      reports_(router, *this),
      runner_(router, reports_),
      run_(reports_, runner_, prompter, kProgramName) {
    setWindowTitle(QStringLiteral("Obsforge - Press 'About' for version"));
    BuildControls();
    RestoreSettings();
    UpdateControlStates();
}

CObsforgeDlg::~CObsforgeDlg() {
    runner_.Cancel();
    runner_.WaitForResult();
}

QWidget* CObsforgeDlg::Control(int id) const { return FindControl(*this, id); }

ObsforgeQualityPage* CObsforgeDlg::AddQualityPage(QualityEngine engine) {
    if (quality_ == nullptr) {
        quality_ = new ObsforgeQualityPage(std::move(engine), router_, prompter_, pages_);
        quality_->layout()->setContentsMargins(pages_->widget(0)->layout()->contentsMargins());
        pages_->addWidget(quality_);
        tabs_->addTab(QString::fromLatin1(ObsforgeQualityPage::kTitle));
    }
    return quality_;
}

void CObsforgeDlg::BuildControls() {
    // The conversion's controls fill the first page as they filled the window: no frame or margins
    // of the pages' own, and no tab bar while it is the only page.
    auto* window = new QVBoxLayout(this);
    const QMargins windowMargins = window->contentsMargins();
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    tabs_ = new QTabBar(this);
    tabs_->setAutoHide(true);
    tabs_->setDocumentMode(true);
    tabs_->setExpanding(false);
    pages_ = new QStackedWidget(this);
    window->addWidget(tabs_);
    window->addWidget(pages_);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    auto* conversion = new QWidget(pages_);
    pages_->addWidget(conversion);
    tabs_->addTab(QStringLiteral("RINEX Conversion"));
    auto* layout = new QVBoxLayout(conversion);
    layout->setContentsMargins(windowMargins);
    auto* top = new QHBoxLayout;
    auto* inputs = new QGridLayout;
    auto* add = new QPushButton(QStringLiteral("Add Input Files:"), this);
    inputList_ = new QListWidget(this);
    inputList_->setSortingEnabled(true);
    inputList_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* remove = new QPushButton(QStringLiteral("Delete"), this);
    auto* output = new QPushButton(QStringLiteral("&Output directory:"), this);
    NameControl(add, kObsforgeAddInputFiles);
    NameControl(inputList_, kObsforgeInputList);
    NameControl(remove, kObsforgeDeleteInput);
    NameControl(output, kObsforgeOutputButton);
    inputs->addWidget(add, 0, 0);
    inputs->addWidget(inputList_, 0, 1, 2, 1);
    inputs->addWidget(remove, 1, 0, Qt::AlignTop);
    inputs->addWidget(new QLabel(QStringLiteral("Working On:    ")), 2, 0);
    inputs->addWidget(form_.AddEdit(kObsforgeWorkingOn), 2, 1);
    inputs->addWidget(output, 3, 0);
    inputs->addWidget(form_.AddEdit(kObsforgeOutputDirectory), 3, 1);
    inputs->addWidget(
        new QLabel(QStringLiteral("Push 'Output directory' to select where to put the output files "
                                  "after they have been created,")),
        4, 0, 1, 2);
    inputs->addWidget(
        new QLabel(QStringLiteral("Push 'Add' to seelct one or more files. 'Start' to process.")), 5, 0, 1,
        2);
    inputs->addWidget(
        new QLabel(QStringLiteral("Note: if two input files start with the same four characters, the "
                                  "second output file might overwrite the first")),
        6, 0, 1, 2);
    top->addLayout(inputs, 3);
    auto* naming = new QVBoxLayout;
    for (const char* line : {"The RINEX specification requires that the file name uses the following format",
                             "ssssddd0.yyt   ssss: first 4 characters of input filename or if less than 4, "
                             "underscores to make it 4",
                             "ddd: Julian date of first record", "yy: year",
                             "t: file type: 'O' for observation and 'N' for navigation",
                             "RINEX 3.05: SSSS00CCC_R_YYYYDDDHHMM_PPP_FFF_MO.rnx  CCC: country, PPP: span, "
                             "FFF: interval"})
        naming->addWidget(new QLabel(QString::fromLatin1(line)));
    naming->addStretch(1);
    top->addLayout(naming, 2);
    layout->addLayout(top);

    QGroupBox* options = RinexFormRows::MakeOptionsGroup(*this);
    auto* grid = new QGridLayout(options);
    int row = 0;
    grid->addWidget(form_.AddCheck(kObsforgeTitleAsMarkerName,
                                   "Use Input File Name as the Marker Position In the Output File"),
                    row++, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Marker name:")), row, 0);
    grid->addWidget(form_.AddEdit(kObsforgeMarkerName), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Antenna height above marker: ")), row, 2);
    grid->addWidget(form_.AddEdit(kObsforgeAntennaHeight), row, 3);
    grid->addWidget(new QLabel(QStringLiteral("meters")), row++, 4);
    grid->addWidget(new QLabel(QStringLiteral("Leap seconds")), row, 0);
    grid->addWidget(form_.AddEdit(kObsforgeLeapSeconds), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("seconds")), row, 2);
    grid->addWidget(
        new QLabel(QStringLiteral(
            "(Note: Leap seconds will be overridden by leap seconds in input file if there is any)")),
        row++, 3, 1, 3);
    antenna_ = RinexChoiceBoxes::MakeAntennaBox(*options, kObsforgeAntennaType);
    interval_ = RinexChoiceBoxes::MakeIntervalBox(*options, kObsforgeInterval);
    grid->addWidget(new QLabel(QStringLiteral("Antenna Type")), row, 0);
    grid->addWidget(antenna_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Output Interval")), row, 2);
    grid->addWidget(interval_, row++, 3);
    grid->addWidget(
        form_.AddCheck(kObsforgeEphemerisOnly, "Output only Satellites for which ephemeris is available"),
        row++, 0, 1, 6);
    grid->addWidget(form_.AddCheck(kObsforgeRinex211, "Output Rinex v2.11 (Default is v2.10)"), row++, 0, 1,
                    6);
    AddOutputStyle(*grid, row++);
    grid->addWidget(form_.AddCheck(kObsforgeDoppler, "Output doppler measurements if available"), row++, 0, 1,
                    6);
    grid->addWidget(
        form_.AddCheck(kObsforgeReceiverTimeFrame,
                       "Output time tags and observables based on the receiver clock without adjustment"),
        row++, 0, 1, 6);
    grid->addWidget(form_.AddCheck(kObsforgeMarkerPosition, "Marker position:"), row++, 0);
    RinexFormRows rows(*this, *grid, row);
    rows.AddMarkerPosition({kObsforgeLatitudeDegrees, kObsforgeLatitudeMinutes, kObsforgeLatitudeSeconds,
                            kObsforgeLongitudeDegrees, kObsforgeLongitudeMinutes, kObsforgeLongitudeSeconds,
                            kObsforgeHeight});
    rows.AddTime(form_.AddCheck(kObsforgeStartTime, "Output start time:"), kObsforgeStartWeek,
                 "Tow: ", kObsforgeStartTow, "seconds");
    rows.AddTime(form_.AddCheck(kObsforgeEndTime, "Output end time:"), kObsforgeEndWeek,
                 "Tow: ", kObsforgeEndTow, "seconds");
    layout->addWidget(options);

    auto* about = new QPushButton(QStringLiteral("&About..."), this);
    panel_ =
        std::make_unique<RinexJobPanel>(*this, *layout,
                                        RinexJobPanel::Ids{kObsforgeProgressCaption, kObsforgeProgress,
                                                           kObsforgeStart, kObsforgeCancel, kObsforgeExit},
                                        about);
    form_.ShowDefaults();
    form_.Edit(kObsforgeWorkingOn)->setReadOnly(true);
    form_.Check(kObsforgeReceiverTimeFrame)->setVisible(false);
    form_.Check(kObsforgeReceiverTimeFrame)->setEnabled(false);

    connect(add, &QPushButton::clicked, this, &CObsforgeDlg::OnAddInputFiles);
    connect(remove, &QPushButton::clicked, this, &CObsforgeDlg::OnDeleteInputFile);
    connect(output, &QPushButton::clicked, this, &CObsforgeDlg::OnOutputDirectory);
    connect(about, &QPushButton::clicked, this, &CObsforgeDlg::OnAbout);
    connect(panel_->Start(), &QPushButton::clicked, this, &CObsforgeDlg::OnStart);
    connect(panel_->Cancel(), &QPushButton::clicked, this, &CObsforgeDlg::OnCancelConversion);
    connect(panel_->Exit(), &QPushButton::clicked, this, &CObsforgeDlg::OnClose);
}

void CObsforgeDlg::AddOutputStyle(QGridLayout& grid, int row) {
    style_ = std::make_unique<RinexStyleBoxes>(*this, *form_.Check(kObsforgeRinex211), kObsforgeRinexVersion,
                                               kObsforgeHatanaka, kObsforgeGzip);
    auto* label = new QLabel(QStringLiteral("RINEX version:"), this);
    label->setBuddy(style_->VersionList());
    grid.addWidget(label, row, 0);
    grid.addWidget(style_->VersionList(), row, 1);
    auto* compression = new QHBoxLayout;
    compression->addWidget(style_->HatanakaBox());
    compression->addWidget(style_->GzipBox());
    compression->addStretch(1);
    grid.addLayout(compression, row, 2, 1, 4);
}

void CObsforgeDlg::UpdateControlStates() { form_.EnableByChecks(); }

void CObsforgeDlg::RestoreSettings() {
    if (profile_ == nullptr) return;
    for (const ObsforgeSetting& setting : ObsforgeDlgSettings()) {
        if (setting.kind == ObsforgeSetting::kCheck) {
            form_.Check(setting.controlId)
                ->setChecked(profile_->GetInt(kObsforgeSettingsSection, setting.name, 0) != 0);
        } else {
            form_.Edit(setting.controlId)
                ->setText(
                    Text(profile_->GetString(kObsforgeSettingsSection, setting.name, setting.defaultText)));
        }
    }
    style_->Show({RestoredRinexVersionChoice(
                      profile_->GetString(kObsforgeSettingsSection, kObsforgeRinexVersionSetting, ""),
                      form_.Check(kObsforgeRinex211)->isChecked()),
                  profile_->GetInt(kObsforgeSettingsSection, kObsforgeHatanakaSetting, 0) != 0,
                  profile_->GetInt(kObsforgeSettingsSection, kObsforgeGzipSetting, 0) != 0});
}

void CObsforgeDlg::SaveSettings() {
    if (profile_ == nullptr) return;
    bool stored = true;
    for (const ObsforgeSetting& setting : ObsforgeDlgSettings()) {
        if (setting.kind == ObsforgeSetting::kCheck) {
            stored &= profile_->WriteInt(kObsforgeSettingsSection, setting.name,
                                         form_.Check(setting.controlId)->isChecked() ? 1 : 0);
        } else {
            stored &= profile_->WriteString(
                kObsforgeSettingsSection, setting.name,
                ObsforgeSettingText(setting, form_.Edit(setting.controlId)->text().toStdString()));
        }
    }
    const RinexStyleChoice style = style_->Choice();
    stored &= profile_->WriteString(kObsforgeSettingsSection, kObsforgeRinexVersionSetting,
                                    RinexVersionChoiceText(style.version));
    stored &= profile_->WriteInt(kObsforgeSettingsSection, kObsforgeHatanakaSetting, style.hatanaka ? 1 : 0);
    stored &= profile_->WriteInt(kObsforgeSettingsSection, kObsforgeGzipSetting, style.gzip ? 1 : 0);
    if (!stored) Tell("The settings could not be stored.", kProgramName, int(PromptIcon::Warning));
}

void CObsforgeDlg::Tell(const std::string& text, const std::string& caption, int icon) {
    prompter_.Ask(text, caption, PromptButtons::Ok, static_cast<PromptIcon>(icon));
}

void CObsforgeDlg::OnAddInputFiles() {
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QString(), QString(), QStringLiteral("Zeph DAT Files (*.dat);;All Files (*)"));
    if (!paths.isEmpty()) AddInputFiles(paths);
}

void CObsforgeDlg::AddInputFiles(const QStringList& paths) {
    for (const QString& path : paths) inputList_->addItem(path);
    form_.Edit(kObsforgeWorkingOn)->clear();
    const QFileInfo first(paths.front());
    if (!first.isFile() || !first.isReadable()) {
        Tell(FormatString("Unable to Open (%s) to extract output directory.",
                          paths.front().toStdString().c_str()),
             "Information", int(PromptIcon::Information));
        return;
    }
    form_.Edit(kObsforgeOutputDirectory)->setText(first.absolutePath() + QLatin1Char('/'));
}

void CObsforgeDlg::OpenWithLogs(const QStringList& paths) {
    if (paths.isEmpty()) return;
    AddInputFiles(paths);
    panel_->Start()->setFocus();
}

void CObsforgeDlg::OnDeleteInputFile() {
    const int row = inputList_->currentRow();
    if (row < 0) return;
    delete inputList_->takeItem(row);
    if (inputList_->count() > 0) inputList_->setCurrentRow(std::min(row, inputList_->count() - 1));
}

void CObsforgeDlg::OnOutputDirectory() {
    const QString initial = form_.Edit(kObsforgeOutputDirectory)->text().isEmpty()
                                ? QDir::currentPath()
                                : form_.Edit(kObsforgeOutputDirectory)->text();
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), initial);
    if (!folder.isEmpty()) form_.Edit(kObsforgeOutputDirectory)->setText(folder);
}

void CObsforgeDlg::OnAbout() {
    prompter_.Ask("Obsforge Version 3.9.3", "About Obsforge", PromptButtons::Ok, PromptIcon::Information);
}

bool CObsforgeDlg::ValidateForm() {
    RinexFormMessages messages;
    const bool valid = form_.Validate(&ObsforgeDialogForm::Validate, messages);
    for (const RinexFormMessage& message : messages)
        Tell(message.text, message.caption, int(PromptIcon::None));
    return valid;
}

bool CObsforgeDlg::GetScreenValues(const std::string& inputPath) {
    const std::string outputDirectory = form_.Edit(kObsforgeOutputDirectory)->text().toStdString();
    if (outputDirectory.empty()) {
        Tell("Please fill in output directory.", kProgramName, int(PromptIcon::Warning));
        return false;
    }
    // Held here until the runner takes it: every refusal below closes it.
    RinexInputFile input = RinexInputFile::Open(inputPath);
    switch (input.refusal) {
        case RinexInputFile::Refusal::kNone:
            break;
        case RinexInputFile::Refusal::kNoSize:
            Tell("Unable to open " + inputPath + ": " + input.sizeError.message(), kProgramName,
                 int(PromptIcon::Error));
            return false;
        case RinexInputFile::Refusal::kEmpty:
            Tell("Input file size is 0", kProgramName, int(PromptIcon::Error));
            return false;
        case RinexInputFile::Refusal::kNotOpened:
            Tell("Cannot open file \"" + inputPath + "\"!", kProgramName, int(PromptIcon::Error));
            return false;
    }
    RinexJobParams job;
    job.inputTitle = std::filesystem::path(inputPath).filename().string();
    job.outputDirectory = RinexOutputDirectory(outputDirectory);
    RinexChoiceBoxes::ReadInto(*interval_, *antenna_, job);
    RinexFormMessages messages;
    const bool filled = ObsforgeDialogForm::FillJob(
        form_.Read(), form_.Check(kObsforgeTitleAsMarkerName)->isChecked(), job.inputTitle, job, messages);
    for (const RinexFormMessage& message : messages) Tell(message.text, kProgramName, int(PromptIcon::Error));
    if (!filled) return false;
    job.ephemerisOnly = form_.Check(kObsforgeEphemerisOnly)->isChecked();
    job.doppler = form_.Check(kObsforgeDoppler)->isChecked();
    job.receiverTimeFrame = form_.Check(kObsforgeReceiverTimeFrame)->isChecked();
    // The "Rinex v2.11" box is in step with the version chosen.
    style_->Choice().ApplyTo(job);
    run_.TakeJob(std::move(job), input);
    return true;
}

void CObsforgeDlg::OnStart() {
    if (run_.IsConverting()) return;
    QListWidgetItem* first = inputList_->count() > 0 ? inputList_->item(0) : nullptr;
    if (first == nullptr || first->text().isEmpty()) return OnRinexResult(RINEX_RESULT_COMPLETED);
    const QString path = first->text();
    form_.Edit(kObsforgeWorkingOn)->setText(path);
    // The file leaves the list only once its checks have passed.
    if (!ValidateForm()) return OnRinexResult(RINEX_RESULT_FORM_INVALID);
    if (!GetScreenValues(path.toStdString())) return OnRinexResult(RINEX_RESULT_SCREEN_VALUES);
    delete inputList_->takeItem(0);
    form_.ShowNoLeapSeconds();
    progressStart_ = std::time(nullptr);
    run_.Started();
    panel_->ShowRunning(true);
    // A thread that cannot start reports its result like any other.
    runner_.StartConversion(run_.Job());
}

void CObsforgeDlg::OnCancelConversion() { run_.OnCancel(); }

void CObsforgeDlg::OnClose() {
    if (run_.OnClose()) accept();
}

void CObsforgeDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    OnClose();
}

void CObsforgeDlg::accept() {
    SaveSettings();
    QDialog::accept();
}

void CObsforgeDlg::reject() {
    if (run_.IsConverting()) {
        OnClose();
        return;
    }
    QDialog::reject();
}

void CObsforgeDlg::Progress(int64_t bytes, int percent) {
    if (percent == 1) {
        progressStart_ = std::time(nullptr);
        return;
    }
    panel_->ShowProgress(bytes, percent, run_.TwiceInputSize(), ElapsedPrefix());
}

void CObsforgeDlg::Status(const std::string& text) { panel_->Caption()->setText(Text(text)); }

void CObsforgeDlg::LeapSeconds(const std::string& text) {
    form_.Edit(kObsforgeLeapSeconds)->setText(Text(text));
}

void CObsforgeDlg::Notice(const std::string& text) { Tell(text, kProgramName, int(PromptIcon::Warning)); }

void CObsforgeDlg::Result(int code) { OnRinexResult(code); }

std::string CObsforgeDlg::ElapsedPrefix() const {
    return FormatString("[%d] : ", int(std::time(nullptr) - progressStart_));
}

void CObsforgeDlg::EndList(int code) {
    runner_.WaitForResult();
    run_.Ended();
    panel_->ShowRunning(false);
    if (run_.TakeCloseRequest()) accept();
    // Full, at 100 %, only when the list is done; a refused file or a cancel leaves it empty.
    const bool completed = code == RINEX_RESULT_COMPLETED;
    panel_->Show(completed ? kProgressRange : 0,
                 completed ? Text(ElapsedPrefix() + FormatString("Progress: %d %%", 100))
                           : QStringLiteral("Progress:"));
    if (completed) {
        Tell(RinexResultText(code), "Information", int(PromptIcon::Information));
        form_.Edit(kObsforgeWorkingOn)->clear();
    } else {
        Tell(RinexResultText(code), kProgramName, int(PromptIcon::None));
    }
}

void CObsforgeDlg::OnRinexResult(int code) {
    switch (code) {
        case RINEX_RESULT_COMPLETED:
        case RINEX_RESULT_FORM_INVALID:
        case RINEX_RESULT_SCREEN_VALUES:
        case RINEX_RESULT_CANCELLED:
            return EndList(code);
        case RINEX_RESULT_NO_HEADER:
        case RINEX_RESULT_NO_OBSERVATIONS:
        case RINEX_RESULT_OBS_FILE_ERROR:
        case RINEX_RESULT_NAV_FILE_ERROR:
        case RINEX_RESULT_GLONASS_FILE_ERROR:
        case RINEX_RESULT_NO_LEAP_SECONDS:
        case RINEX_RESULT_FAILED:
            // The bar shows how far a pass of the log got, not a finished file.
            panel_->Show(0, QStringLiteral("Progress:"));
            Tell(RinexResultText(code), kProgramName, int(PromptIcon::None));
            [[fallthrough]];
        case RINEX_RESULT_FILE_DONE:
            runner_.WaitForResult();
            run_.Ended();
            panel_->Bar()->setValue(0);
            if (run_.TakeCloseRequest()) {
                panel_->ShowRunning(false);
                accept();
            } else {
                OnStart();
            }
            return;
        default:
            return;
    }
}
