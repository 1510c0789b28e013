#include "logtools/qt/CConfigureObsforgeDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "logtools/rinex/RinexDialogForm.h"
#include "logtools/rinex/RinexInputFile.h"
#include "logtools/rinex/RinexResultText.h"
#include "logtools/rinex/qt/RinexChoiceBoxes.h"
#include "logtools/rinex/qt/RinexFormRows.h"
#include "logtools/rinex/qt/RinexJobPanel.h"
#include "logtools/rinex/qt/RinexStyleBoxes.h"
#include "message/TextHelpers.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "widgets/CBrowseEdit.h"

CConfigureObsforgeDlg::CConfigureObsforgeDlg(const ReceiverWindowServices& services, ProfileStore& profile,
                                             QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      profile_(profile),
      form_(*this, {kMarkerName,
                    kAntennaHeight,
                    kLeapSeconds,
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

    QGroupBox* options = RinexFormRows::MakeOptionsGroup(*this);
    auto* grid = new QGridLayout(options);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Marker name:")), row, 0);
    grid->addWidget(form_.AddEdit(kMarkerName), row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Antenna height above marker: ")), row, 0);
    grid->addWidget(form_.AddEdit(kAntennaHeight), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("meters")), row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Leap seconds")), row, 0);
    grid->addWidget(form_.AddEdit(kLeapSeconds), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("seconds")), row++, 2);
    grid->addWidget(
        new QLabel(QStringLiteral(
            "(Note: Leap seconds will be overridden by leap seconds, if any, in the input file)")),
        row++, 0, 1, 5);

    grid->addWidget(form_.AddCheck(kMarkerPosition, "Marker position:"), row++, 0);
    RinexFormRows rows(*this, *grid, row);
    rows.AddMarkerPosition({kLatitudeDegrees, kLatitudeMinutes, kLatitudeSeconds, kLongitudeDegrees,
                            kLongitudeMinutes, kLongitudeSeconds, kHeight});

    rows.AddTime(form_.AddCheck(kStartTime, "Output start time:"), kStartWeek, "TOW: ", kStartTow);
    rows.AddTime(form_.AddCheck(kEndTime, "Output end time:"), kEndWeek, "TOW:", kEndTow);

    interval_ = RinexChoiceBoxes::MakeIntervalBox(*options, kInterval);
    antenna_ = RinexChoiceBoxes::MakeAntennaBox(*options, kAntennaType);
    grid->addWidget(new QLabel(QStringLiteral("Output Interval, In Seconds")), row, 0);
    grid->addWidget(interval_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Antenna Type")), row, 2);
    grid->addWidget(antenna_, row++, 3, 1, 2);
    grid->addWidget(form_.AddCheck(kEphemerisOnly, "Output only Satellites for which ephemeris is available"),
                    row++, 0, 1, 5);
    grid->addWidget(
        form_.AddCheck(kRinex211, "Check to output Rinex v2.11, Leave Un-Checked to output Rinex V2.10"),
        row++, 0, 1, 5);
    style_ =
        std::make_unique<RinexStyleBoxes>(*options, *form_.Check(kRinex211), kRinexVersion, kHatanaka, kGzip);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(QStringLiteral("RINEX version:")));
    styleRow->addWidget(style_->VersionList());
    styleRow->addSpacing(12);
    styleRow->addWidget(style_->HatanakaBox());
    styleRow->addWidget(style_->GzipBox());
    styleRow->addStretch(1);
    grid->addLayout(styleRow, row++, 0, 1, 5);
    grid->addWidget(form_.AddCheck(kDoppler, "Output doppler measurements if available"), row++, 0, 1, 5);
    layout->addWidget(options);

    panel_ = std::make_unique<RinexJobPanel>(
        *this, *layout, RinexJobPanel::Ids{kProgressCaption, kProgress, kStart, kCancel, kExit});
    form_.ShowDefaults();

    connect(panel_->Start(), &QPushButton::clicked, this, &CConfigureObsforgeDlg::OnStart);
    connect(panel_->Cancel(), &QPushButton::clicked, this, &CConfigureObsforgeDlg::OnCancelConversion);
    connect(panel_->Exit(), &QPushButton::clicked, this, &CConfigureObsforgeDlg::OnClose);
    adjustSize();
}

void CConfigureObsforgeDlg::UpdateOptionControls() { form_.EnableByChecks(); }

void CConfigureObsforgeDlg::Tell(const std::string& text, const std::string& caption) {
    Prompts().Ask(text, caption, PromptButtons::Ok,
                  caption.empty() ? PromptIcon::Warning : PromptIcon::Information);
}

bool CConfigureObsforgeDlg::ValidateForm() {
    RinexFormMessages messages;
    const bool valid = form_.Validate(&RinexDialogForm::Validate, messages);
    for (const RinexFormMessage& message : messages) Tell(message.text, message.caption);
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
    // Held here until the thread takes it: every refusal below closes it.
    RinexInputFile input = RinexInputFile::Open(inputPath);
    switch (input.refusal) {
        case RinexInputFile::Refusal::kNone:
            break;
        case RinexInputFile::Refusal::kNoSize:
            Tell("Unable to Open file " + inputPath + ". Please specify another and try again.");
            return false;
        case RinexInputFile::Refusal::kEmpty:
            Tell("The input file is empty. Please specify another and try again.");
            return false;
        case RinexInputFile::Refusal::kNotOpened:
            Tell("Unable to Open File  \"" + inputPath + ". Please try another");
            return false;
    }
    const std::string fileName = std::filesystem::path(inputPath).filename().string();
    RinexJobParams job;
    job.inputTitle = fileName.substr(0, fileName.find('.'));
    job.outputDirectory = RinexOutputDirectory(outputPath);
    RinexChoiceBoxes::ReadInto(*interval_, *antenna_, job);
    RinexFormMessages messages;
    const bool filled = RinexDialogForm::FillJob(form_.Read(), job, messages);
    for (const RinexFormMessage& message : messages) Tell(message.text, message.caption);
    if (!filled) return false;
    const auto checked = [this](int id) { return form_.Check(id)->isChecked(); };
    job.ephemerisOnly = checked(kEphemerisOnly);
    job.doppler = checked(kDoppler);
    // The "Rinex v2.11" box is in step with the version chosen.
    style_->Choice().ApplyTo(job);
    job.receiverTimeFrame = false;
    run_.TakeJob(std::move(job), input);
    return true;
}

void CConfigureObsforgeDlg::OnStart() {
    if (run_.IsConverting()) return;
    if (!ValidateForm()) return OnRinexResult(RINEX_RESULT_FORM_INVALID);
    if (!GetScreenValues()) return OnRinexResult(RINEX_RESULT_SCREEN_VALUES);
    form_.ShowNoLeapSeconds();
    RinexJobParams& job = run_.Job();
    thread_.SetParams(&job);
    if (!thread_.CreateThread()) {
        std::fclose(job.input);
        job.input = nullptr;
        Tell("Unable to start the conversion thread.");
        return OnRinexResult(RINEX_RESULT_SCREEN_VALUES);
    }
    run_.Started();
    panel_->ShowRunning(true);
}

void CConfigureObsforgeDlg::OnCancelConversion() { run_.OnCancel(); }

void CConfigureObsforgeDlg::OnClose() {
    if (run_.OnClose()) OnCloseButton();
}

void CConfigureObsforgeDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    OnClose();
}

void CConfigureObsforgeDlg::reject() { OnClose(); }

void CConfigureObsforgeDlg::Progress(int64_t bytes, int percent) {
    panel_->ShowProgress(bytes, percent, run_.TwiceInputSize());
}

void CConfigureObsforgeDlg::Status(const std::string& text) {
    panel_->Caption()->setText(QString::fromStdString(text));
}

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
    run_.Ended();
    run_.Job().input = nullptr;  // the conversion closed it
    panel_->ShowRunning(false);
    // The bar and caption count each pass of the log on their own, so they may stand anywhere when
    // the result comes: at 100 % only for a conversion that completed.
    panel_->Show(completed ? kProgressRange : 0,
                 completed ? QString::fromStdString(FormatString("Progress: %d %%", 100))
                           : QStringLiteral("Progress"));
    if (completed) Tell(RinexResultText(code), "Information");
    if (failed) Tell(RinexResultText(code));
    panel_->Show(0, QStringLiteral("Progress"));
    if (run_.TakeCloseRequest()) OnCloseButton();
}
