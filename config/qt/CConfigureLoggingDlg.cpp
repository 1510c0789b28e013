#include "config/qt/CConfigureLoggingDlg.h"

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

#include "config/DatedLogFolder.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOMessages.h"
#include "message/TextHelpers.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "frameapi/ProgramStatus.h"
#include "frameapi/StatusPanes.h"
#include "widgets/CScrollEdit.h"

namespace {

constexpr const char* kPvt1 = "[PVT1B]";
constexpr const char* kPvt2 = "[PVT2B]";
constexpr const char* kProfileEnd = "[PROFILE_END]";

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace

CConfigureLoggingDlg::CConfigureLoggingDlg(const ReceiverWindowServices& services, LogFileDevice& device,
                                           StatusPanes& panes, const ProgramStatus& program,
                                           const LocalClock& clock, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      panes_(panes),
      program_(program),
      clock_(clock),
      run_(device, files_),
      tracker_(clock) {
    setWindowTitle(QStringLiteral("Configure Logging Options"));
    m_bAutoStopTimer = false;
    BuildControls();
    EnableControls(true);
}

CConfigureLoggingDlg::~CConfigureLoggingDlg() {
    CConfigureBaseDlg::StopTimer();
    runSubscriptions_.reset();
    // Also drops what a run still waiting for its first file holds.
    if (running_) run_.Close();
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
    layout->addWidget(rolloverBox);
    layout->addLayout(buttons);
    layout->addWidget(log_);
}

void CConfigureLoggingDlg::OnBrowse() {
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Directory"),
                                                             directoryEdit_->text());
    if (!folder.isEmpty()) directoryEdit_->setText(folder);
}

void CConfigureLoggingDlg::OnStart() {
    if (running_) return;
    stopping_ = false;
    stopTicks_ = 0;
    pingPending_ = false;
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

    // Every check has passed: only now does the run subscribe, so an ended start leaves none.
    runSubscriptions_ = std::make_unique<ReceiverSubscriptions>(
        Link(), Window(), ReceiverSubscriptions::kSerialSource | ReceiverSubscriptions::kNetworkSource);
    for (const char* name : {kPvt1, kPvt2, kProfileEnd}) runSubscriptions_->Add(name);
    runSubscriptions_->SetEnabled(true);

    running_ = true;
    mode_ = mode;
    EnableControls(false);
    const bool holding = run_.Start(directory, nameEdit_->text().toStdString());
    const LogFileStep first = tracker_.StartRun(mode, localSecond);
    // A run that waits for its first folder keeps what arrives meanwhile for that file: asking now
    // makes it begin with the replies, as a file opened at once does.
    preambleHeld_ = holding && first.kind == LogFileStep::Kind::kNone && SendPreamble();
    ApplyStep(first);
    if (!running_) return;
    if (mode == LogRolloverMode::kGpsMidnight) StartTimer(kGpsTimerMs);
    if (mode == LogRolloverMode::kLocalTime) StartTimer(kLocalTimerMs);
}

std::filesystem::path CConfigureLoggingDlg::ResolveDirectory(const std::string& typed) {
    const std::filesystem::path path(typed);
    if (path.is_relative() &&
        !Ask(FormatString("Path Name %s specifies a subdirectory of the program path\r\nWould you like to use it "
                          "anyway?",
                          typed.c_str())))
        return {};
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
    if (error) {
        Tell(FormatString("Unable to Parse Path Name %s\r\nPlease enter another path name, or select one using [...]",
                          typed.c_str()));
        return {};
    }
    if (std::filesystem::is_directory(full, error)) return full;
    if (!Ask(FormatString("Unable to Locate Path Name %s\r\nWould you like to create it?", full.c_str())))
        return {};
    if (!std::filesystem::create_directory(full, error) || error) {
        Tell(FormatString("Unable to Create Path Name %s\r\nPlease enter another path name, or select one using [...]",
                          full.c_str()));
        return {};
    }
    return full;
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

void CConfigureLoggingDlg::ApplyStep(const LogFileStep& step) {
    const LogFileRun::Outcome outcome = run_.Apply(step);
    for (const std::string& line : outcome.lines) LogText(line);
    if (outcome.fileOpened) {
        loggingActive_ = true;
        ShowLogFile(run_.CurrentFile());
        if (!preambleHeld_) SendPreamble();
        preambleHeld_ = false;
        if (step.kind == LogFileStep::Kind::kFirstFile && closeWhenLogging_->isChecked()) hide();
        return;
    }
    if (!outcome.failed) return;
    Notify(outcome.problem);
    // A failed next file leaves the current one written, and the pane still names it. With no file
    // at all the run ends, whichever roll-over it waited for.
    if (run_.CurrentFile().empty()) EndRun();
}

void CConfigureLoggingDlg::EndRun() {
    runSubscriptions_.reset();
    CConfigureBaseDlg::StopTimer();
    if (!run_.Close()) LogText("Unable to close the log file.");
    running_ = false;
    loggingActive_ = false;
    stopping_ = false;
    pingPending_ = false;
    ShowLogFile({});
    EnableControls(true);
}

bool CConfigureLoggingDlg::SendPreamble() {
    for (const char* request : {"[VERSION]\r\n", "[PRODUCTINFO]\r\n", "[OUTPUT]START1B,ONCE\r\n",
                                "[OUTPUT]NAVCONFIG1B,ONCE\r\n"})
        if (!SendCommand(request)) return false;
    if (includeProfile_->isChecked()) {
        // The almanac and ephemerides follow the profile's end.
        SendCommand("[PROFILE]OUTPUT\r\n");
    } else if (includeEphemeris_->isChecked()) {
        SendCommand("[OUTPUT]ALM1B,ONCE\r\n");
        SendCommand("[OUTPUT]EPHEM1B,ONCE\r\n");
    }
    pingPending_ = true;
    preambleSecond_ = LocalSeconds();
    return true;
}

void CConfigureLoggingDlg::StopLogging() {
    if (!running_) return;
    if (stopping_) {
        Tell("Logging Is Shutting Down - Please Wait a Few Moments...");
        return;
    }
    runSubscriptions_.reset();
    CConfigureBaseDlg::StopTimer();
    stopping_ = true;
    stopTicks_ = 0;
    StartTimer(kLocalTimerMs);
}

void CConfigureLoggingDlg::OnTimer(unsigned id) {
    if (id != kTemplateId) {
        CConfigureBaseDlg::OnTimer(id);
        return;
    }
    if (stopping_) {
        if (stopTicks_++ < kStopTickLimit) {
            LogText("Waiting for the logging queues to clear; Please Stand By");
        } else {
            LogText("...done. Finished Logging; you may press Close");
            EndRun();
            return;
        }
    } else if (running_) {
        ApplyStep(tracker_.OnTick());
    }
    if (pingPending_ && LocalSeconds() - preambleSecond_ >= kPingDelaySeconds) {
        SendCommand("[PING]\r\n");
        pingPending_ = false;
    }
}

void CConfigureLoggingDlg::OnPacket(const CQZTFlexIOPacket* packet) {
    if (packet == nullptr || !running_ || stopping_) return;
    const std::string name = packet->GetName();
    if (name == kProfileEnd) {
        if (includeEphemeris_->isChecked()) {
            SendCommand("[OUTPUT]ALM1B,ONCE\r\n");
            SendCommand("[OUTPUT]EPHEM1B,ONCE\r\n");
        }
        return;
    }
    if (name == kPvt1 || name == kPvt2) ApplyStep(tracker_.OnPvtFrame(name, packet->GetData(), packet->GetLength()));
}

intptr_t CConfigureLoggingDlg::OnWindowMessage(WindowMessage& msg) {
    if (msg.id != WM_FLEXIO_CONNECTION) return CConfigureBaseDlg::OnWindowMessage(msg);
    CConfigureBaseDlg::OnWindowMessage(msg);
    if (runSubscriptions_) runSubscriptions_->OnConnectionEvent(int(msg.wParam), int(msg.lParam));
    if (int(msg.lParam) == FLEXIO_LOG_FAILED && loggingActive_) {
        const auto* info = dynamic_cast<const FlexIOConnectionInfo*>(msg.payload.get());
        OnLogFailed(info ? info->text : std::string());
    }
    return 0;
}

void CConfigureLoggingDlg::OnLogFailed(const std::string& cause) {
    std::string text = FormatString("Logging stopped: %s cannot be written", run_.CurrentFile().c_str());
    if (!cause.empty()) text += " (" + cause + ")";
    LogText(text);
    Notify(text);
    EndRun();
}

void CConfigureLoggingDlg::LogText(const std::string& text) {
    const LocalDateTime now = clock_.Now();
    const std::string stamp = FormatString("%02d:%02d:%02d: ", now.hour, now.minute, now.second);
    log_->AddText(QString::fromStdString(stamp + text + "\r\n"), true);
}

void CConfigureLoggingDlg::EnableControls(bool idle) {
    start_->setEnabled(idle);
    stop_->setEnabled(!idle);
    for (QWidget* control : std::initializer_list<QWidget*>{directoryEdit_, browse_, nameEdit_, rollover_,
                                                            includeEphemeris_, includeHelioray_, gpsTime_,
                                                            localTime_, hours_, minutes_, seconds_, includeProfile_})
        control->setEnabled(idle);
}

void CConfigureLoggingDlg::ShowLogFile(const std::filesystem::path& path) {
    panes_.SetLogFile(QString::fromStdString(path.string()));
}

int64_t CConfigureLoggingDlg::LocalSeconds() const {
    const LocalDateTime now = clock_.Now();
    return DatedLogFolder::LocalDayNumber(now) * 86'400 + now.SecondOfDay();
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

std::string CConfigureLoggingDlg::Caption() const {
    return program_.GetTitle().toStdString();
}
