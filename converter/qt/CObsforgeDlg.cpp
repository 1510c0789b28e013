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
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "converter/ObsforgeDialogForm.h"
#include "logtools/rinex/RinexResultText.h"
#include "logtools/rinex/qt/RinexChoiceBoxes.h"
#include "logtools/rinex/qt/RinexFormRows.h"
#include "message/TextHelpers.h"
#include "platform/ProfileStore.h"
#include "platform/Prompter.h"
#include "platform/UniqueFile.h"
#include "platform/qt/DialogControl.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CObsforgeDlg::CObsforgeDlg(MessageRouter& router, ProfileStore* profile, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      profile_(profile),
      prompter_(prompter),
      form_(*this, {kObsforgeMarkerName,
                    kObsforgeAntennaHeight,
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
      runner_(router, reports_) {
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

QLineEdit* CObsforgeDlg::AddEdit(int id) { return NameControl(new QLineEdit(this), id); }

QCheckBox* CObsforgeDlg::AddCheck(int id, const char* text) {
    return NameControl(new QCheckBox(QString::fromLatin1(text), this), id);
}

QLineEdit* CObsforgeDlg::Edit(int id) const { return FindControl<QLineEdit>(*this, id); }

QCheckBox* CObsforgeDlg::Check(int id) const { return FindControl<QCheckBox>(*this, id); }

void CObsforgeDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* inputs = new QGridLayout;
    auto* add = new QPushButton(QStringLiteral("Add Input\nFiles:"), this);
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
    inputs->addWidget(AddEdit(kObsforgeWorkingOn), 2, 1);
    inputs->addWidget(output, 3, 0);
    inputs->addWidget(AddEdit(kObsforgeOutputDirectory), 3, 1);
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
                             "t: file type: 'O' for observation and 'N' for navigation"})
        naming->addWidget(new QLabel(QString::fromLatin1(line)));
    naming->addStretch(1);
    top->addLayout(naming, 2);
    layout->addLayout(top);

    auto* options = new QGroupBox(
        QStringLiteral(
            "Options: (Check the checkbox to enter user option. uncheck it to use values from input "
            "file.)"),
        this);
    auto* grid = new QGridLayout(options);
    int row = 0;
    grid->addWidget(
        AddCheck(kObsforgeTitleAsMarkerName, "Use Input File Name as the Marker Position In the Output File"),
        row++, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Marker name:")), row, 0);
    grid->addWidget(AddEdit(kObsforgeMarkerName), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Antenna height above marker: ")), row, 2);
    grid->addWidget(AddEdit(kObsforgeAntennaHeight), row, 3);
    grid->addWidget(new QLabel(QStringLiteral("meters")), row++, 4);
    grid->addWidget(new QLabel(QStringLiteral("Leap seconds")), row, 0);
    grid->addWidget(AddEdit(kObsforgeLeapSeconds), row, 1);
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
        AddCheck(kObsforgeEphemerisOnly, "Output only Satellites for which ephemeris is available"), row++, 0,
        1, 6);
    grid->addWidget(AddCheck(kObsforgeRinex211, "Output Rinex v2.11 (Default is v2.10)"), row++, 0, 1, 6);
    AddOutputStyle(*grid, row++);
    grid->addWidget(AddCheck(kObsforgeDoppler, "Output doppler measurements if available"), row++, 0, 1, 6);
    grid->addWidget(
        AddCheck(kObsforgeReceiverTimeFrame,
                 "Output time tags and observables based on the receiver clock without adjustment"),
        row++, 0, 1, 6);
    grid->addWidget(AddCheck(kObsforgeMarkerPosition, "Marker position:"), row++, 0);
    RinexFormRows rows(*this, *grid, row);
    rows.AddMarkerPosition({kObsforgeLatitudeDegrees, kObsforgeLatitudeMinutes, kObsforgeLatitudeSeconds,
                            kObsforgeLongitudeDegrees, kObsforgeLongitudeMinutes, kObsforgeLongitudeSeconds,
                            kObsforgeHeight});
    rows.AddTime(AddCheck(kObsforgeStartTime, "Output start time:"), kObsforgeStartWeek,
                 "Tow: ", kObsforgeStartTow, "seconds");
    rows.AddTime(AddCheck(kObsforgeEndTime, "Output end time:"), kObsforgeEndWeek, "Tow: ", kObsforgeEndTow,
                 "seconds");
    layout->addWidget(options);

    caption_ = new QLabel(QStringLiteral("Progress:"), this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, kProgressRange);
    progress_->setTextVisible(false);
    NameControl(caption_, kObsforgeProgressCaption);
    NameControl(progress_, kObsforgeProgress);
    layout->addWidget(caption_);
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    auto* about = new QPushButton(QStringLiteral("&About..."), this);
    start_ = new QPushButton(QStringLiteral("&Start"), this);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    NameControl(start_, kObsforgeStart);
    NameControl(cancel_, kObsforgeCancel);
    NameControl(exit, kObsforgeExit);
    buttons->addWidget(about);
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    Edit(kObsforgeMarkerName)->setText(QStringLiteral("QZT"));
    Edit(kObsforgeAntennaHeight)->setText(QStringLiteral("0.750"));
    Edit(kObsforgeLeapSeconds)->setText(QStringLiteral("None"));
    Edit(kObsforgeLeapSeconds)->setEnabled(false);
    Edit(kObsforgeWorkingOn)->setReadOnly(true);
    Check(kObsforgeReceiverTimeFrame)->setVisible(false);
    Check(kObsforgeReceiverTimeFrame)->setEnabled(false);
    cancel_->setEnabled(false);

    for (int id : {kObsforgeMarkerPosition, kObsforgeStartTime, kObsforgeEndTime})
        connect(Check(id), &QCheckBox::toggled, this, &CObsforgeDlg::UpdateControlStates);
    connect(add, &QPushButton::clicked, this, &CObsforgeDlg::OnAddInputFiles);
    connect(remove, &QPushButton::clicked, this, &CObsforgeDlg::OnDeleteInputFile);
    connect(output, &QPushButton::clicked, this, &CObsforgeDlg::OnOutputDirectory);
    connect(about, &QPushButton::clicked, this, &CObsforgeDlg::OnAbout);
    connect(start_, &QPushButton::clicked, this, &CObsforgeDlg::OnStart);
    connect(cancel_, &QPushButton::clicked, this, &CObsforgeDlg::OnCancelConversion);
    connect(exit, &QPushButton::clicked, this, &CObsforgeDlg::OnClose);
}

void CObsforgeDlg::AddOutputStyle(QGridLayout& grid, int row) {
    version_ = NameControl(new QComboBox(this), kObsforgeRinexVersion);
    for (const RinexVersionChoice version :
         {RinexVersionChoice::k210, RinexVersionChoice::k211, RinexVersionChoice::k305})
        version_->addItem(QString::fromLatin1(RinexVersionChoiceText(version)), int(version));
    auto* label = new QLabel(QStringLiteral("RINEX version:"), this);
    label->setBuddy(version_);
    grid.addWidget(label, row, 0);
    grid.addWidget(version_, row, 1);
    auto* compression = new QHBoxLayout;
    compression->addWidget(AddCheck(kObsforgeHatanaka, "Hatanaka (.crx)"));
    compression->addWidget(AddCheck(kObsforgeGzip, "gzip (.gz)"));
    compression->addStretch(1);
    grid.addLayout(compression, row, 2, 1, 4);
    QCheckBox* rinex211 = Check(kObsforgeRinex211);
    connect(rinex211, &QCheckBox::toggled, this,
            [this](bool ticked) { SetVersion(VersionAfterRinex211Box(ticked, Version())); });
    connect(version_, &QComboBox::currentIndexChanged, this,
            [this, rinex211] { rinex211->setChecked(Version() == RinexVersionChoice::k211); });
}

RinexVersionChoice CObsforgeDlg::Version() const {
    return static_cast<RinexVersionChoice>(version_->currentData().toInt());
}

void CObsforgeDlg::SetVersion(RinexVersionChoice version) {
    version_->setCurrentIndex(version_->findData(int(version)));
}

void CObsforgeDlg::UpdateControlStates() { form_.EnableByChecks(); }

void CObsforgeDlg::RestoreSettings() {
    if (profile_ == nullptr) return;
    for (const ObsforgeSetting& setting : ObsforgeDlgSettings()) {
        if (setting.kind == ObsforgeSetting::kCheck) {
            Check(setting.controlId)
                ->setChecked(profile_->GetInt(kObsforgeSettingsSection, setting.name, 0) != 0);
        } else {
            Edit(setting.controlId)
                ->setText(
                    Text(profile_->GetString(kObsforgeSettingsSection, setting.name, setting.defaultText)));
        }
    }
    SetVersion(RestoredRinexVersionChoice(
        profile_->GetString(kObsforgeSettingsSection, kObsforgeRinexVersionSetting, ""),
        Check(kObsforgeRinex211)->isChecked()));
    Check(kObsforgeHatanaka)
        ->setChecked(profile_->GetInt(kObsforgeSettingsSection, kObsforgeHatanakaSetting, 0) != 0);
    Check(kObsforgeGzip)
        ->setChecked(profile_->GetInt(kObsforgeSettingsSection, kObsforgeGzipSetting, 0) != 0);
}

void CObsforgeDlg::SaveSettings() {
    if (profile_ == nullptr) return;
    bool stored = true;
    for (const ObsforgeSetting& setting : ObsforgeDlgSettings()) {
        if (setting.kind == ObsforgeSetting::kCheck) {
            stored &= profile_->WriteInt(kObsforgeSettingsSection, setting.name,
                                         Check(setting.controlId)->isChecked() ? 1 : 0);
        } else {
            stored &= profile_->WriteString(
                kObsforgeSettingsSection, setting.name,
                ObsforgeSettingText(setting, Edit(setting.controlId)->text().toStdString()));
        }
    }
    stored &= profile_->WriteString(kObsforgeSettingsSection, kObsforgeRinexVersionSetting,
                                    RinexVersionChoiceText(Version()));
    stored &= profile_->WriteInt(kObsforgeSettingsSection, kObsforgeHatanakaSetting,
                                 Check(kObsforgeHatanaka)->isChecked() ? 1 : 0);
    stored &= profile_->WriteInt(kObsforgeSettingsSection, kObsforgeGzipSetting,
                                 Check(kObsforgeGzip)->isChecked() ? 1 : 0);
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
    Edit(kObsforgeWorkingOn)->clear();
    const QFileInfo first(paths.front());
    if (!first.isFile() || !first.isReadable()) {
        Tell(FormatString("Unable to Open (%s) to extract output directory.",
                          paths.front().toStdString().c_str()),
             "Information", int(PromptIcon::Information));
        return;
    }
    Edit(kObsforgeOutputDirectory)->setText(first.absolutePath() + QLatin1Char('/'));
}

void CObsforgeDlg::OpenWithLogs(const QStringList& paths) {
    if (paths.isEmpty()) return;
    AddInputFiles(paths);
    start_->setFocus();
}

void CObsforgeDlg::OnDeleteInputFile() {
    const int row = inputList_->currentRow();
    if (row < 0) return;
    delete inputList_->takeItem(row);
    if (inputList_->count() > 0) inputList_->setCurrentRow(std::min(row, inputList_->count() - 1));
}

void CObsforgeDlg::OnOutputDirectory() {
    const QString initial = Edit(kObsforgeOutputDirectory)->text().isEmpty()
                                ? QDir::currentPath()
                                : Edit(kObsforgeOutputDirectory)->text();
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), initial);
    if (!folder.isEmpty()) Edit(kObsforgeOutputDirectory)->setText(folder);
}

void CObsforgeDlg::OnAbout() {
    prompter_.Ask("Obsforge Version 3.9.3", "About Obsforge", PromptButtons::Ok, PromptIcon::Information);
}

bool CObsforgeDlg::ValidateForm() {
    RinexFormFields fields = form_.Read();
    RinexFormMessages messages;
    const bool valid = ObsforgeDialogForm::Validate(fields, messages);
    for (const RinexFormMessage& message : messages)
        Tell(message.text, message.caption, int(PromptIcon::None));
    form_.Write(fields);
    return valid;
}

bool CObsforgeDlg::GetScreenValues(const std::string& inputPath) {
    const std::string outputDirectory = Edit(kObsforgeOutputDirectory)->text().toStdString();
    if (outputDirectory.empty()) {
        Tell("Please fill in output directory.", kProgramName, int(PromptIcon::Warning));
        return false;
    }
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(inputPath, error);
    if (error) {
        Tell("Unable to open " + inputPath + ": " + error.message(), kProgramName, int(PromptIcon::Error));
        return false;
    }
    if (size == 0) {
        Tell("Input file size is 0", kProgramName, int(PromptIcon::Error));
        return false;
    }
    // Held here until the runner takes it: every refusal below closes it.
    UniqueFile input(std::fopen(inputPath.c_str(), "rb"));
    if (!input) {
        Tell("Cannot open file \"" + inputPath + "\"!", kProgramName, int(PromptIcon::Error));
        return false;
    }
    RinexJobParams job;
    job.inputTitle = std::filesystem::path(inputPath).filename().string();
    job.outputDirectory = outputDirectory;
    if (job.outputDirectory.back() != '/') job.outputDirectory += '/';
    RinexChoiceBoxes::ReadInto(*interval_, *antenna_, job);
    RinexFormMessages messages;
    const bool filled = ObsforgeDialogForm::FillJob(
        form_.Read(), Check(kObsforgeTitleAsMarkerName)->isChecked(), job.inputTitle, job, messages);
    for (const RinexFormMessage& message : messages) Tell(message.text, kProgramName, int(PromptIcon::Error));
    if (!filled) return false;
    job.ephemerisOnly = Check(kObsforgeEphemerisOnly)->isChecked();
    job.doppler = Check(kObsforgeDoppler)->isChecked();
    job.receiverTimeFrame = Check(kObsforgeReceiverTimeFrame)->isChecked();
    job.rinex211 = Check(kObsforgeRinex211)->isChecked();
    ApplyRinexVersionChoice(Version(), job);
    job.style.hatanaka = Check(kObsforgeHatanaka)->isChecked();
    job.style.gzip = Check(kObsforgeGzip)->isChecked();
    job.input = input.release();
    job_ = std::move(job);
    progressTotal_ = uint64_t(size) * 2;
    return true;
}

void CObsforgeDlg::OnStart() {
    if (converting_) return;
    QListWidgetItem* first = inputList_->count() > 0 ? inputList_->item(0) : nullptr;
    if (first == nullptr || first->text().isEmpty()) return OnRinexResult(RINEX_RESULT_COMPLETED);
    const QString path = first->text();
    Edit(kObsforgeWorkingOn)->setText(path);
    // The file leaves the list only once its checks have passed.
    if (!ValidateForm()) return OnRinexResult(RINEX_RESULT_FORM_INVALID);
    if (!GetScreenValues(path.toStdString())) return OnRinexResult(RINEX_RESULT_SCREEN_VALUES);
    delete inputList_->takeItem(0);
    Edit(kObsforgeLeapSeconds)->setText(QStringLiteral("None"));
    progressStart_ = std::time(nullptr);
    converting_ = true;
    start_->setEnabled(false);
    cancel_->setEnabled(true);
    // A thread that cannot start reports its result like any other.
    runner_.StartConversion(job_);
}

bool CObsforgeDlg::AskHeld(const char* question) {
    runner_.Pause();
    reports_.Hold();
    const bool yes = prompter_.Ask(question, kProgramName, PromptButtons::YesNo, PromptIcon::Question) ==
                     PromptAnswer::Yes;
    if (yes) runner_.Cancel();
    runner_.Resume();
    reports_.Release();
    return yes;
}

void CObsforgeDlg::OnCancelConversion() {
    if (!converting_ || reports_.IsHeld()) return;
    AskHeld("Are you sure you want to cancel operation?");
}

void CObsforgeDlg::OnClose() {
    if (!converting_) {
        accept();
        return;
    }
    if (reports_.IsHeld()) return;
    if (AskHeld("Rinex output in progress. Are you sure you want to exit the program?") && converting_)
        closeRequested_ = true;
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
    if (converting_) {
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
    const int elapsed = SecondsSinceProgressStart();
    if (percent >= 2 && percent <= 100) {
        progress_->setValue(percent * 10);
        caption_->setText(Text(FormatString("[%d] : Progress: %d %%", elapsed, percent)));
    } else if (percent == 0 && progressTotal_ > 0) {
        const double position = double(uint64_t(bytes)) * kProgressRange / double(progressTotal_);
        progress_->setValue(int(position));
        caption_->setText(Text(FormatString("[%d] : Progress: %f %%", elapsed, position / 10.0)));
    }
}

void CObsforgeDlg::Status(const std::string& text) { caption_->setText(Text(text)); }

void CObsforgeDlg::LeapSeconds(const std::string& text) { Edit(kObsforgeLeapSeconds)->setText(Text(text)); }

void CObsforgeDlg::Notice(const std::string& text) { Tell(text, kProgramName, int(PromptIcon::Warning)); }

void CObsforgeDlg::Result(int code) { OnRinexResult(code); }

int CObsforgeDlg::SecondsSinceProgressStart() const { return int(std::time(nullptr) - progressStart_); }

void CObsforgeDlg::EndList(int code) {
    runner_.WaitForResult();
    converting_ = false;
    start_->setEnabled(true);
    cancel_->setEnabled(false);
    if (closeRequested_) {
        closeRequested_ = false;
        accept();
    }
    // Full, at 100 %, only when the list is done; a refused file or a cancel leaves it empty.
    const bool completed = code == RINEX_RESULT_COMPLETED;
    progress_->setValue(completed ? kProgressRange : 0);
    caption_->setText(completed
                          ? Text(FormatString("[%d] : Progress: %d %%", SecondsSinceProgressStart(), 100))
                          : QStringLiteral("Progress:"));
    if (completed) {
        Tell(RinexResultText(code), "Information", int(PromptIcon::Information));
        Edit(kObsforgeWorkingOn)->clear();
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
            progress_->setValue(0);
            caption_->setText(QStringLiteral("Progress:"));
            Tell(RinexResultText(code), kProgramName, int(PromptIcon::None));
            [[fallthrough]];
        case RINEX_RESULT_FILE_DONE:
            runner_.WaitForResult();
            converting_ = false;
            progress_->setValue(0);
            if (closeRequested_) {
                closeRequested_ = false;
                start_->setEnabled(true);
                cancel_->setEnabled(false);
                accept();
            } else {
                OnStart();
            }
            return;
        default:
            return;
    }
}
