#include "logging/qt/CConfigureLoggingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>
#include <system_error>

#include "frameapi/ProgramStatus.h"
#include "liverinex/LiveRinexProfile.h"
#include "liverinex/LiveRinexWriter.h"
#include "message/TextHelpers.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "widgets/CScrollEdit.h"

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace

CConfigureLoggingDlg::CConfigureLoggingDlg(const ReceiverWindowServices& services, LoggingSession& session,
                                           const ProgramStatus& program, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent), session_(session), program_(program) {
    setWindowTitle(QStringLiteral("Configure Logging Options"));
    BuildControls();
    EnableControls(!session_.IsRunning());
    session_.AddObserver(this);
}

CConfigureLoggingDlg::~CConfigureLoggingDlg() {
    if (rinexWriter_ != nullptr) rinexWriter_->RemoveObserver(this);
    session_.RemoveObserver(this);
}

void CConfigureLoggingDlg::AttachLiveRinex(LiveRinexWriter& writer, ProfileStore& profile) {
    if (rinexWriter_ != nullptr) rinexWriter_->RemoveObserver(this);
    rinexWriter_ = &writer;
    profile_ = &profile;
    const LiveRinexChoice choice = LoadLiveRinexChoice(profile);
    alsoRinex_->setChecked(choice.write);
    rinexCompact_->setChecked(choice.compact);
    rinexGzip_->setChecked(choice.gzip);
    for (QCheckBox* box : {alsoRinex_, rinexCompact_, rinexGzip_}) box->setVisible(true);
    writer.AddObserver(this);
}

QWidget* CConfigureLoggingDlg::Control(int id) const { return FindControl(*this, id); }

void CConfigureLoggingDlg::BuildControls() {
    auto* grid = new QGridLayout;
    nameEdit_ = NameControl(new QLineEdit(this), kNameEdit);
    directoryEdit_ = NameControl(new QLineEdit(this), kDirectoryEdit);
    browse_ = NameControl(new QPushButton(QStringLiteral("[...]"), this), kBrowseButton);
    browse_->setAutoDefault(false);
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    grid->addWidget(new QLabel(QStringLiteral("Logging Name:"), this), 0, 0);
    grid->addWidget(nameEdit_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Directory: "), this), 1, 0);
    grid->addWidget(directoryEdit_, 1, 1);
    grid->addWidget(browse_, 1, 2);

    includeEphemeris_ =
        NameControl(new QCheckBox(QStringLiteral("Include Ephemeris and Almanac at beginning of file"), this),
                    kIncludeEphemeris);
    includeEphemeris_->setChecked(true);
    includeHelioray_ =
        NameControl(new QCheckBox(QStringLiteral("Include Helioray Almanac at beginning of file"), this),
                    kIncludeHelioray);
    // Only for the other application mode.
    includeHelioray_->setVisible(program_.GetAppMode() != AppMode::Standard);
    includeProfile_ = NameControl(
        new QCheckBox(QStringLiteral("Include user profile at beginning of file"), this), kIncludeProfile);
    includeProfile_->setChecked(true);
    alsoRinex_ = NameControl(new QCheckBox(QStringLiteral("Also write RINEX 3.05"), this), kAlsoRinex);
    alsoRinex_->setToolTip(QStringLiteral(
        "Each log file, once closed, is also converted to RINEX 3.05 beside it, as Obsforge converts it"));
    rinexCompact_ = NameControl(new QCheckBox(QStringLiteral("Compact RINEX"), this), kRinexCompact);
    rinexGzip_ = NameControl(new QCheckBox(QStringLiteral("gzip"), this), kRinexGzip);
    auto* rinexRow = new QHBoxLayout;
    for (QCheckBox* box : {alsoRinex_, rinexCompact_, rinexGzip_}) {
        box->setVisible(false);
        rinexRow->addWidget(box);
    }
    rinexRow->addStretch();

    auto* rolloverBox = new QGroupBox(this);
    auto* rolloverGrid = new QGridLayout(rolloverBox);
    rollover_ = NameControl(
        new QCheckBox(QStringLiteral("Create new file at GPS or Local Time Rollover per:"), rolloverBox),
        kRollover);
    rollover_->setChecked(true);
    gpsTime_ =
        NameControl(new QRadioButton(QStringLiteral("GPS Time 00:00 (requires PVT1B or PVT2B)"), rolloverBox),
                    kRadioGpsTime);
    gpsTime_->setChecked(true);
    localTime_ = NameControl(new QRadioButton(QStringLiteral("Local Time at"), rolloverBox), kRadioLocalTime);
    hours_ = NameControl(new QComboBox(rolloverBox), kHourList);
    minutes_ = NameControl(new QComboBox(rolloverBox), kMinuteList);
    seconds_ = NameControl(new QComboBox(rolloverBox), kSecondList);
    for (int hour = 0; hour < 24; ++hour) hours_->addItem(QString::number(hour));
    for (int value = 0; value < 60; ++value) {
        const QString text = QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
        minutes_->addItem(text);
        seconds_->addItem(text);
    }
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(localTime_);
    for (QComboBox* list : {hours_, minutes_, seconds_}) timeRow->addWidget(list);
    timeRow->addStretch();
    rolloverGrid->addWidget(rollover_, 0, 0);
    rolloverGrid->addWidget(gpsTime_, 1, 0);
    rolloverGrid->addLayout(timeRow, 2, 0);

    closeWhenLogging_ = NameControl(
        new QCheckBox(QStringLiteral("Close this window when logging begins"), this), kCloseWhenLogging);
    closeWhenLogging_->setChecked(true);
    start_ = NameControl(new QPushButton(QStringLiteral("Start"), this), kStart);
    start_->setDefault(true);
    stop_ = NameControl(new QPushButton(QStringLiteral("Stop"), this), kStop);
    stop_->setAutoDefault(false);
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { StopLogging(); });
    log_ = NameControl(new CScrollEdit(this), kLogEdit);
    log_->setReadOnly(true);
    log_->setMinimumHeight(120);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(closeWhenLogging_);
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addWidget(MakeCloseButton());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(includeEphemeris_);
    layout->addWidget(includeHelioray_);
    layout->addWidget(includeProfile_);
    layout->addLayout(rinexRow);
    layout->addWidget(rolloverBox);
    layout->addLayout(buttons);
    layout->addWidget(log_);
}

void CConfigureLoggingDlg::OnBrowse() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Directory"), directoryEdit_->text());
    if (!folder.isEmpty()) directoryEdit_->setText(folder);
}

void CConfigureLoggingDlg::OnStart() {
    if (session_.IsRunning()) return;
    log_->clear();

    const std::string typedDirectory = directoryEdit_->text().toStdString();
    if (typedDirectory.empty()) {
        Tell("Please enter a path name, or press the [...] button to browse.");
        return;
    }
    const std::string typedName = nameEdit_->text().toStdString();
    if (typedName.empty()) {
        Tell("Please enter a file name.");
        return;
    }
    const std::string upperName = Upper(typedName);
    // Yes gives the name its extension and the start goes on with it.
    if (upperName.find(".DAT") == std::string::npos &&
        Ask("The Data Parsing tools expect the file name to end in .DAT\r\nWould you like to add that?"))
        nameEdit_->setText(QString::fromStdString(upperName + ".DAT"));
    const std::filesystem::path directory = ResolveDirectory(typedDirectory);
    if (directory.empty()) return;
    directoryEdit_->setText(QString::fromStdString(directory.string()));

    LogRolloverMode mode = LogRolloverMode::kNone;
    int localSecond = 0;
    if (!ChooseMode(&mode, &localSecond)) return;

    // Every check has passed: only now does the run begin, so an ended start leaves nothing.
    LoggingSession::Preamble preamble;
    preamble.profile = includeProfile_->isChecked();
    preamble.ephemeris = includeEphemeris_->isChecked();
    ApplyRinexChoice();
    session_.Start(directory, nameEdit_->text().toStdString(), mode, localSecond, preamble);
}

std::filesystem::path CConfigureLoggingDlg::ResolveDirectory(const std::string& typed) {
    const std::filesystem::path path(typed);
    if (path.is_relative() &&
        !Ask(FormatString(
            "Path Name %s specifies a subdirectory of the program path\r\nWould you like to use it "
            "anyway?",
            typed.c_str())))
        return {};
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
    if (error) {
        Tell(FormatString(
            "Unable to Parse Path Name %s\r\nPlease enter another path name, or select one using [...]",
            typed.c_str()));
        return {};
    }
    if (std::filesystem::is_directory(full, error)) return full;
    if (!Ask(FormatString("Unable to Locate Path Name %s\r\nWould you like to create it?", full.c_str())))
        return {};
    if (!std::filesystem::create_directory(full, error) || error) {
        Tell(FormatString(
            "Unable to Create Path Name %s\r\nPlease enter another path name, or select one using [...]",
            full.c_str()));
        return {};
    }
    return full;
}

void CConfigureLoggingDlg::ApplyRinexChoice() {
    if (rinexWriter_ == nullptr) return;
    const LiveRinexChoice choice{alsoRinex_->isChecked(), rinexCompact_->isChecked(),
                                 rinexGzip_->isChecked()};
    rinexWriter_->SetOptions(choice.Options());
    if (!SaveLiveRinexChoice(*profile_, choice))
        log_->AddText(QStringLiteral("The RINEX choice could not be kept.\r\n"), true);
}

void CConfigureLoggingDlg::ShowRinexResult(const std::string& line, bool failed) {
    log_->AddText(QString::fromStdString(line + "\r\n"), true);
    if (failed) Notify(line);
}

bool CConfigureLoggingDlg::ChooseMode(LogRolloverMode* mode, int* localSecond) {
    if (!rollover_->isChecked()) return true;
    if (gpsTime_->isChecked()) {
        *mode = LogRolloverMode::kGpsMidnight;
        return true;
    }
    const int hour = hours_->currentIndex();
    const int minute = minutes_->currentIndex();
    const int second = seconds_->currentIndex();
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        Tell("Please select a local time.");
        return false;
    }
    *mode = LogRolloverMode::kLocalTime;
    *localSecond = hour * 3600 + minute * 60 + second;
    return true;
}

void CConfigureLoggingDlg::StopLogging() { session_.Stop(); }

void CConfigureLoggingDlg::ShowLogLine(const std::string& line) {
    log_->AddText(QString::fromStdString(line), true);
}

void CConfigureLoggingDlg::ShowRunning(bool running) { EnableControls(!running); }

void CConfigureLoggingDlg::FirstFileOpened() {
    if (closeWhenLogging_->isChecked()) hide();
}

void CConfigureLoggingDlg::EnableControls(bool idle) {
    start_->setEnabled(idle);
    stop_->setEnabled(!idle);
    for (QWidget* control : std::initializer_list<QWidget*>{
             directoryEdit_, browse_, nameEdit_, rollover_, includeEphemeris_, includeHelioray_, gpsTime_,
             localTime_, hours_, minutes_, seconds_, includeProfile_, alsoRinex_, rinexCompact_, rinexGzip_})
        control->setEnabled(idle);
}

void CConfigureLoggingDlg::Tell(const std::string& text) {
    Prompts().Ask(text, Caption(), PromptButtons::Ok, PromptIcon::Information);
}

void CConfigureLoggingDlg::Notify(const std::string& text) {
    // Shown from the event loop, not from inside the packet or timer that found the fault.
    if (notices_.Add(text)) QTimer::singleShot(0, this, [this] { ShowNotices(); });
}

void CConfigureLoggingDlg::ShowNotices() {
    // The box runs the event loop: faults found meanwhile are gathered for the next box.
    for (std::string text = notices_.Take(); !text.empty(); text = notices_.Take())
        Prompts().Ask(text, Caption(), PromptButtons::Ok, PromptIcon::Warning);
}

bool CConfigureLoggingDlg::Ask(const std::string& text) {
    return Prompts().Ask(text, Caption(), PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes;
}

std::string CConfigureLoggingDlg::Caption() const { return program_.GetTitle().toStdString(); }
