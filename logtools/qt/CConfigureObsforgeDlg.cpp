#include "logtools/qt/CConfigureObsforgeDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "logtools/rinex/RinexDialogForm.h"
#include "logtools/rinex/RinexResultText.h"
#include "logtools/rinex/qt/RinexChoiceBoxes.h"
#include "logtools/rinex/qt/RinexFormRows.h"
#include "logtools/rinex/qt/RinexStyleBoxes.h"
#include "message/TextHelpers.h"
#include "platform/Prompter.h"
#include "platform/UniqueFile.h"
#include "platform/qt/DialogControl.h"
#include "widgets/CBrowseEdit.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CConfigureObsforgeDlg::CConfigureObsforgeDlg(const ReceiverWindowServices& services, ProfileStore& profile,
                                             QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      profile_(profile),
      form_(*this, {kMarkerName,
                    kAntennaHeight,
                    kMarkerPosition,
                    {kLatitudeDegrees, kLatitudeMinutes, kLatitudeSeconds, kLongitudeDegrees,
                     kLongitudeMinutes, kLongitudeSeconds, kHeight},
                    kStartTime,
                    kStartWeek,
                    kStartTow,
                    kEndTime,
                    kEndWeek,
                    kEndTow}) {
    BuildControls();
    setWindowTitle(QStringLiteral("Obsforge"));
    UpdateOptionControls();
    style_->Show(RinexStyleChoice::Load(profile_));
    style_->OnChanged([this] {
        if (!style_->Choice().Save(profile_)) Tell("The RINEX version and compression could not be stored.");
    });
}

CConfigureObsforgeDlg::~CConfigureObsforgeDlg() {
    // The conversion ends, closing its input, before the record and the controls it reports to.
    thread_.Cancel();
    thread_.Join();
}

QWidget* CConfigureObsforgeDlg::Control(int id) const { return FindControl(*this, id); }

QLineEdit* CConfigureObsforgeDlg::Edit(int id) const { return FindControl<QLineEdit>(*this, id); }

QCheckBox* CConfigureObsforgeDlg::Check(int id) const { return FindControl<QCheckBox>(*this, id); }

QLineEdit* CConfigureObsforgeDlg::AddEdit(int id) { return NameControl(new QLineEdit(this), id); }

QCheckBox* CConfigureObsforgeDlg::AddCheck(int id, const char* text) {
    return NameControl(new QCheckBox(QString::fromLatin1(text), this), id);
}

void CConfigureObsforgeDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* naming = new QVBoxLayout;
    for (const char* line :
         {"The RINEX specification requires that the file name uses the following format: ", "ssssddd0.yyt",
          "ssss: first 4 characters of input filename or if less than 4, underscores to make it 4",
          "ddd: Julian date of first record", "yy: year",
          "t: file type: 'O' for observation and 'N' for navigation"})
        naming->addWidget(new QLabel(QString::fromLatin1(line)));
    layout->addLayout(naming);

    auto* user = new QGroupBox(QStringLiteral("User Input Parameters"), this);
    auto* userGrid = new QGridLayout(user);
    // Typed or pasted as well as browsed: Start checks the path the same way either way.
    input_ = new CBrowseEdit(CBrowseEdit::Mode::kOpenFile, user,
                             QStringLiteral("Data Files (*.dat);;All Files (*)"), QStringLiteral("dat"));
    output_ = new CBrowseEdit(CBrowseEdit::Mode::kFolder, user);
    NameControl(input_, kInputFile);
    NameControl(output_, kOutputDirectory);
    userGrid->addWidget(new QLabel(QStringLiteral("Input File:")), 0, 0);
    userGrid->addWidget(input_, 0, 1, 1, 3);
    userGrid->addWidget(new QLabel(QStringLiteral("Output Directory:")), 1, 0);
    userGrid->addWidget(output_, 1, 1, 1, 3);
    layout->addWidget(user);

    auto* options = new QGroupBox(
        QStringLiteral(
            "Options: (Check the checkbox to enter user option. uncheck it to use values from input "
            "file.)"),
        this);
    auto* grid = new QGridLayout(options);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Marker name:")), row, 0);
    grid->addWidget(AddEdit(kMarkerName), row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Antenna height above marker: ")), row, 0);
    grid->addWidget(AddEdit(kAntennaHeight), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("meters")), row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Leap seconds")), row, 0);
    grid->addWidget(AddEdit(kLeapSeconds), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("seconds")), row++, 2);
    grid->addWidget(
        new QLabel(QStringLiteral(
            "(Note: Leap seconds will be overridden by leap seconds, if any, in the input file)")),
        row++, 0, 1, 5);

    grid->addWidget(AddCheck(kMarkerPosition, "Marker position:"), row++, 0);
    RinexFormRows rows(*this, *grid, row);
    rows.AddMarkerPosition({kLatitudeDegrees, kLatitudeMinutes, kLatitudeSeconds, kLongitudeDegrees,
                            kLongitudeMinutes, kLongitudeSeconds, kHeight});

    rows.AddTime(AddCheck(kStartTime, "Output start time:"), kStartWeek, "TOW: ", kStartTow);
    rows.AddTime(AddCheck(kEndTime, "Output end time:"), kEndWeek, "TOW:", kEndTow);

    interval_ = RinexChoiceBoxes::MakeIntervalBox(*options, kInterval);
    antenna_ = RinexChoiceBoxes::MakeAntennaBox(*options, kAntennaType);
    grid->addWidget(new QLabel(QStringLiteral("Output Interval, In Seconds")), row, 0);
    grid->addWidget(interval_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Antenna Type")), row, 2);
    grid->addWidget(antenna_, row++, 3, 1, 2);
    grid->addWidget(AddCheck(kEphemerisOnly, "Output only Satellites for which ephemeris is available"),
                    row++, 0, 1, 5);
    grid->addWidget(
        AddCheck(kRinex211, "Check to output Rinex v2.11, Leave Un-Checked to output Rinex V2.10"), row++, 0,
        1, 5);
    style_ = std::make_unique<RinexStyleBoxes>(*options, *Check(kRinex211), kRinexVersion, kHatanaka, kGzip);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(QStringLiteral("RINEX version:")));
    styleRow->addWidget(style_->VersionList());
    styleRow->addSpacing(12);
    styleRow->addWidget(style_->HatanakaBox());
    styleRow->addWidget(style_->GzipBox());
    styleRow->addStretch(1);
    grid->addLayout(styleRow, row++, 0, 1, 5);
    grid->addWidget(AddCheck(kDoppler, "Output doppler measurements if available"), row++, 0, 1, 5);
    layout->addWidget(options);

    caption_ = new QLabel(QStringLiteral("Progress:"), this);
    NameControl(caption_, kProgressCaption);
    progress_ = new QProgressBar(this);
    NameControl(progress_, kProgress);
    progress_->setRange(0, kProgressRange);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    layout->addWidget(caption_);
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(QStringLiteral("&Start"), this);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    NameControl(start_, kStart);
    NameControl(cancel_, kCancel);
    NameControl(exit, kExit);
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    Edit(kMarkerName)->setText(QStringLiteral("QZT"));
    Edit(kAntennaHeight)->setText(QStringLiteral("0.750"));
    auto* leap = Edit(kLeapSeconds);
    leap->setText(QStringLiteral("None"));
    leap->setEnabled(false);
    cancel_->setEnabled(false);

    for (int id : {kMarkerPosition, kStartTime, kEndTime})
        connect(Check(id), &QCheckBox::toggled, this, &CConfigureObsforgeDlg::UpdateOptionControls);
    connect(start_, &QPushButton::clicked, this, &CConfigureObsforgeDlg::OnStart);
    connect(cancel_, &QPushButton::clicked, this, &CConfigureObsforgeDlg::OnCancelConversion);
    connect(exit, &QPushButton::clicked, this, &CConfigureObsforgeDlg::OnClose);
    adjustSize();
}

void CConfigureObsforgeDlg::UpdateOptionControls() { form_.EnableByChecks(); }

void CConfigureObsforgeDlg::Tell(const std::string& text, const std::string& caption) {
    Prompts().Ask(text, caption, PromptButtons::Ok,
                  caption.empty() ? PromptIcon::Warning : PromptIcon::Information);
}

bool CConfigureObsforgeDlg::ValidateForm() {
    RinexFormFields fields = form_.Read();
    RinexFormMessages messages;
    const bool valid = RinexDialogForm::Validate(fields, messages);
    for (const RinexFormMessage& message : messages) Tell(message.text, message.caption);
    form_.Write(fields);
    return valid;
}

bool CConfigureObsforgeDlg::GetScreenValues() {
    if (!ValidateForm()) return false;
    const std::string inputPath = input_->Text().toStdString();
    const std::string outputPath = output_->Text().toStdString();
    if (inputPath.empty()) {
        Tell("Please Specify an Input File Name and try again.");
        return false;
    }
    if (outputPath.empty()) {
        Tell("Please Specify an Output Directory and try again.");
        return false;
    }
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(inputPath, error);
    if (error) {
        Tell("Unable to Open file " + inputPath + ". Please specify another and try again.");
        return false;
    }
    if (size == 0) {
        Tell("The input file is empty. Please specify another and try again.");
        return false;
    }
    // Held here until the thread takes it: every refusal below closes it.
    UniqueFile input(std::fopen(inputPath.c_str(), "rb"));
    if (!input) {
        Tell("Unable to Open File  \"" + inputPath + ". Please try another");
        return false;
    }
    const std::string fileName = std::filesystem::path(inputPath).filename().string();
    RinexJobParams job;
    job.inputTitle = fileName.substr(0, fileName.find('.'));
    job.outputDirectory = outputPath;
    if (job.outputDirectory.back() != '/') job.outputDirectory += '/';
    RinexChoiceBoxes::ReadInto(*interval_, *antenna_, job);
    RinexFormMessages messages;
    const bool filled = RinexDialogForm::FillJob(form_.Read(), job, messages);
    for (const RinexFormMessage& message : messages) Tell(message.text, message.caption);
    if (!filled) return false;
    const auto checked = [this](int id) { return Check(id)->isChecked(); };
    job.ephemerisOnly = checked(kEphemerisOnly);
    job.doppler = checked(kDoppler);
    // The "Rinex v2.11" box is in step with the version chosen.
    style_->Choice().ApplyTo(job);
    job.receiverTimeFrame = false;
    job.input = input.release();
    job_ = std::move(job);
    progressTotal_ = uint64_t(size) * 2;
    return true;
}

void CConfigureObsforgeDlg::OnStart() {
    if (converting_) return;
    if (!ValidateForm()) return OnRinexResult(RINEX_RESULT_FORM_INVALID);
    if (!GetScreenValues()) return OnRinexResult(RINEX_RESULT_SCREEN_VALUES);
    Edit(kLeapSeconds)->setText(QStringLiteral("None"));
    thread_.SetParams(&job_);
    if (!thread_.CreateThread()) {
        std::fclose(job_.input);
        job_.input = nullptr;
        Tell("Unable to start the conversion thread.");
        return OnRinexResult(RINEX_RESULT_SCREEN_VALUES);
    }
    converting_ = true;
    start_->setEnabled(false);
    cancel_->setEnabled(true);
}

bool CConfigureObsforgeDlg::AskHeld(const char* question) {
    thread_.Suspend();
    reports_.Hold();
    const bool yes = Prompts().Ask(question, std::string(), PromptButtons::YesNo, PromptIcon::Question) ==
                     PromptAnswer::Yes;
    if (yes) thread_.Cancel();
    thread_.Resume();
    reports_.Release();
    return yes;
}

void CConfigureObsforgeDlg::OnCancelConversion() {
    if (!converting_ || reports_.IsHeld()) return;
    AskHeld("Are you sure you want to cancel operation?");
}

void CConfigureObsforgeDlg::OnClose() {
    if (!converting_) {
        OnCloseButton();
        return;
    }
    if (reports_.IsHeld()) return;
    if (AskHeld("Rinex output in progress. Are you sure you want to exit the program?") && converting_)
        closeRequested_ = true;
}

void CConfigureObsforgeDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    OnClose();
}

void CConfigureObsforgeDlg::reject() { OnClose(); }

void CConfigureObsforgeDlg::Progress(int64_t bytes, int percent) {
    if (percent >= 1 && percent <= 100) {
        progress_->setValue(percent * 10);
        caption_->setText(Text(FormatString("Progress: %d %%", percent)));
    } else if (percent == 0 && progressTotal_ > 0) {
        const double position = double(bytes) * kProgressRange / double(progressTotal_);
        progress_->setValue(int(position));
        caption_->setText(Text(FormatString("Progress: %f %%", position / 10.0)));
    }
}

void CConfigureObsforgeDlg::Status(const std::string& text) { caption_->setText(Text(text)); }

// This tool shows no leap seconds of the log.
void CConfigureObsforgeDlg::LeapSeconds(const std::string&) {}

void CConfigureObsforgeDlg::Notice(const std::string& text) { Tell(text); }

void CConfigureObsforgeDlg::Result(int code) { OnRinexResult(code); }

void CConfigureObsforgeDlg::OnRinexResult(int code) {
    const bool completed = code == RINEX_RESULT_COMPLETED;
    const bool failed = code >= RINEX_RESULT_FORM_INVALID && code <= RINEX_RESULT_FAILED;
    if (!completed && !failed && code != RINEX_RESULT_FILE_DONE) return;
    // The result is the conversion's last report: the job is over before its box opens, nothing
    // is left to cancel and the thread is free for the next one, so Start is back already.
    converting_ = false;
    job_.input = nullptr;  // the conversion closed it
    start_->setEnabled(true);
    cancel_->setEnabled(false);
    // The bar and caption count each pass of the log on their own, so they may stand anywhere when
    // the result comes: at 100 % only for a conversion that completed.
    progress_->setValue(completed ? kProgressRange : 0);
    caption_->setText(completed ? Text(FormatString("Progress: %d %%", 100)) : QStringLiteral("Progress"));
    if (completed) Tell(RinexResultText(code), "Information");
    if (failed) Tell(RinexResultText(code));
    caption_->setText(QStringLiteral("Progress"));
    progress_->setValue(0);
    if (closeRequested_) {
        closeRequested_ = false;
        OnCloseButton();
    }
}
