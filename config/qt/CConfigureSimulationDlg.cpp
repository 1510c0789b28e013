#include "config/qt/CConfigureSimulationDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "config/FileDeviceConfig.h"
#include "config/LogJumpRequest.h"
#include "config/PlaybackDelay.h"
#include "config/PlaybackPositions.h"
#include "config/PlaybackReadTime.h"
#include "config/TimeMessageName.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOMessages.h"
#include "message/TextHelpers.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "frameapi/ProgramStatus.h"

namespace {

constexpr const char* kPlaybackEnd = "EOF";

QLineEdit* ReadOnlyEdit(QWidget* parent, int id) {
    auto* edit = NameControl(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    return edit;
}

QToolButton* IconButton(QWidget* parent, int id, QStyle::StandardPixmap icon) {
    auto* button = NameControl(new QToolButton(parent), id);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    return button;
}

}  // namespace

CConfigureSimulationDlg::CConfigureSimulationDlg(const ReceiverWindowServices& services,
                                                 PlaybackControl& playback, const ProgramStatus& program,
                                                 QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      playback_(playback),
      program_(program),
      worker_(Router(), *this) {
    setWindowTitle(QStringLiteral("Push the \"...\" Button to Select a Log File For Simulation"));
    BuildControls();
    EnableControls(true);
    Services().model.AddStateObserver(*this);
}

CConfigureSimulationDlg::~CConfigureSimulationDlg() {
    Services().model.RemoveStateObserver(*this);
    worker_.Stop();
    if (Link().IsPlaybackFileOpen()) ClosePlayback();
}

QWidget* CConfigureSimulationDlg::Control(int id) const { return FindControl(*this, id); }

void CConfigureSimulationDlg::BuildControls() {
    fileEdit_ = NameControl(new QLineEdit(this), kFileEdit);
    // What was found and shown belongs to the file it came from.
    connect(fileEdit_, &QLineEdit::textChanged, this, [this] { ClearScanResults(); });
    browse_ = NameControl(new QPushButton(QStringLiteral("..."), this), kBrowseButton);
    browse_->setAutoDefault(false);
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    delayEdit_ = NameControl(new QLineEdit(QStringLiteral("50"), this), kDelayEdit);
    delayEdit_->setValidator(new QIntValidator(0, PlaybackDelay::kMaximumMs, delayEdit_));
    delayEdit_->setMaximumWidth(70);
    repeat_ = NameControl(new QCheckBox(QStringLiteral("Repeat play"), this), kRepeat);

    playPause_ = IconButton(this, kPlayPause, QStyle::SP_MediaPlay);
    stop_ = IconButton(this, kStop, QStyle::SP_MediaStop);
    rewind_ = IconButton(this, kRewind, QStyle::SP_MediaSeekBackward);
    forward_ = IconButton(this, kForward, QStyle::SP_MediaSeekForward);
    connect(playPause_, &QToolButton::clicked, this, [this] { OnPlayPause(); });
    connect(stop_, &QToolButton::clicked, this, [this] { StopPlayback(); });
    connect(rewind_, &QToolButton::clicked, this, [this] { OnRewind(); });
    connect(forward_, &QToolButton::clicked, this, [this] { OnForward(); });

    slider_ = NameControl(new QSlider(Qt::Horizontal, this), kSlider);
    slider_->setRange(0, 100);
    connect(slider_, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        dragging_ = false;
        OnSliderReleased();
    });
    bytesRead_ = ReadOnlyEdit(this, kBytesRead);
    readTime_ = ReadOnlyEdit(this, kReadTime);
    readTime_->setAlignment(Qt::AlignCenter);
    moreLess_ = NameControl(new QPushButton(QStringLiteral("Less Options"), this), kMoreLess);
    moreLess_->setAutoDefault(false);
    connect(moreLess_, &QPushButton::clicked, this, [this] { OnMoreLessOptions(); });

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_);
    fileRow->addWidget(browse_);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(new QLabel(QStringLiteral("Update every "), this));
    delayRow->addWidget(delayEdit_);
    delayRow->addWidget(new QLabel(QStringLiteral("milliseconds"), this));
    delayRow->addStretch();
    delayRow->addWidget(repeat_);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* button : {playPause_, stop_, rewind_, forward_}) buttons->addWidget(button);
    buttons->addWidget(slider_, 1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(moreLess_);
    closeRow->addStretch();
    closeRow->addWidget(MakeCloseButton());

    options_ = BuildOptions();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(delayRow);
    layout->addLayout(buttons);
    layout->addWidget(bytesRead_);
    layout->addWidget(readTime_);
    layout->addWidget(options_);
    layout->addLayout(closeRow);
}

QWidget* CConfigureSimulationDlg::BuildOptions() {
    auto* options = new QWidget(this);
    auto* grid = new QGridLayout(options);
    grid->setContentsMargins(0, 0, 0, 0);
    radioPvt_ = NameControl(new QRadioButton(QStringLiteral("PVT1B"), options), kRadioPvt);
    radioPvt_->setChecked(true);
    radioBinary_ = NameControl(new QRadioButton(QStringLiteral("Binary Message"), options), kRadioBinary);
    messageName_ = NameControl(new QLineEdit(options), kMessageName);
    messageName_->setEnabled(false);
    for (QRadioButton* radio : {radioPvt_, radioBinary_})
        connect(radio, &QRadioButton::clicked, this,
                [this] { messageName_->setEnabled(radioBinary_->isChecked()); });
    scan_ = NameControl(new QPushButton(QStringLiteral("Scan for Time Span"), options), kScan);
    scanStatus_ = ReadOnlyEdit(options, kScanStatus);
    startTime_ = ReadOnlyEdit(options, kStartTime);
    endTime_ = ReadOnlyEdit(options, kEndTime);
    jumpTime_ = NameControl(new QLineEdit(options), kJumpTime);
    jump_ = NameControl(new QPushButton(QStringLiteral("Jump to time ..."), options), kJump);
    searchStatus_ = ReadOnlyEdit(options, kSearchStatus);
    foundPosition_ = ReadOnlyEdit(options, kFoundPosition);
    for (QPushButton* button : {scan_, jump_}) button->setAutoDefault(false);
    connect(scan_, &QPushButton::clicked, this, [this] { OnScanTimeSpan(); });
    connect(jump_, &QPushButton::clicked, this, [this] { OnJumpToTime(); });
    connect(jumpTime_, &QLineEdit::textChanged, this, [this] { UpdateJumpButton(true); });

    grid->addWidget(radioPvt_, 0, 0);
    grid->addWidget(radioBinary_, 0, 1);
    grid->addWidget(messageName_, 0, 2);
    grid->addWidget(scan_, 1, 0);
    grid->addWidget(scanStatus_, 1, 1, 1, 2);
    grid->addWidget(startTime_, 2, 0, 1, 3);
    grid->addWidget(endTime_, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Change Start Time (GPS Second Time)"), options), 4, 0);
    grid->addWidget(jumpTime_, 4, 1);
    grid->addWidget(jump_, 4, 2);
    grid->addWidget(searchStatus_, 5, 0, 1, 2);
    grid->addWidget(foundPosition_, 5, 2);
    return options;
}

void CConfigureSimulationDlg::OnBrowse() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), fileEdit_->text(),
                                                      QStringLiteral("Data Files (*.dat);;All Files (*)"));
    if (!file.isEmpty()) fileEdit_->setText(file);
}

void CConfigureSimulationDlg::OnMoreLessOptions() {
    optionsCollapsed_ = !optionsCollapsed_;
    moreLess_->setText(optionsCollapsed_ ? QStringLiteral("More Options") : QStringLiteral("Less Options"));
    options_->setVisible(!optionsCollapsed_);
    adjustSize();
}

bool CConfigureSimulationDlg::ReceiverPortOpen() const {
    return Link().IsSerialInputOpen() || Link().IsEthernetInputOpen();
}

void CConfigureSimulationDlg::OnPlayPause() {
    if (ReceiverPortOpen()) {
        Tell("Please close the port before running a simulation!", true);
        return;
    }
    if (Link().IsPlaybackFileOpen()) {
        TogglePause();
        return;
    }
    const std::string path = fileEdit_->text().toStdString();
    if (path.empty()) {
        Tell("Please choose a file name.");
        return;
    }
    if (!OpenPlayback(path, PlaybackDelay::Parse(delayEdit_->text().toStdString()))) {
        Tell("Cannot open input file.");
        return;
    }
    EnableControls(false);
    state_ = PlaybackState::Playing;
}

bool CConfigureSimulationDlg::OpenPlayback(const std::string& path, int delayMs) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) return false;
    const uintmax_t size = std::filesystem::file_size(full, error);
    if (error) return false;
    if (!playback_.OpenPlaybackFile(FileDeviceConfig::Playback(full, delayMs))) return false;
    if (!playback_.SubscribeToPlaybackFile("ALL", Window())) {
        playback_.ClosePlaybackFile();
        return false;
    }
    fileSize_ = size;
    position_ = 0;
    return true;
}

bool CConfigureSimulationDlg::ClosePlayback() {
    if (!playback_.ClosePlaybackFile()) return false;
    playback_.UnsubscribeFromPlaybackFile("ALL", Window());
    return true;
}

void CConfigureSimulationDlg::TogglePause() {
    std::string none;
    if (state_ == PlaybackState::Paused) {
        if (!playback_.ControlPlayback("RESUME", &none)) return;
        state_ = PlaybackState::Playing;
        ShowPlayingControls();
    } else {
        if (!playback_.ControlPlayback("PAUSE", &none)) return;
        state_ = PlaybackState::Paused;
        ShowPausedControls();
    }
}

void CConfigureSimulationDlg::StopPlayback() {
    // A playback that would not close goes on as it was.
    if (Link().IsPlaybackFileOpen() && !ClosePlayback()) return;
    state_ = PlaybackState::Stopped;
    EnableControls(true);
}

void CConfigureSimulationDlg::OnRewind() {
    if (!Link().IsPlaybackFileOpen()) return;
    const PlaybackPositions::Move move = PlaybackPositions::Rewind(position_, fileSize_);
    if (!move.notice.empty()) Tell(move.notice);
    MoveTo(move.position);
    OnPlayPause();
}

void CConfigureSimulationDlg::OnForward() {
    if (!Link().IsPlaybackFileOpen()) return;
    const PlaybackPositions::Move move = PlaybackPositions::Forward(position_, fileSize_);
    if (!move.notice.empty()) Tell(move.notice);
    MoveTo(move.position);
    OnPlayPause();
}

void CConfigureSimulationDlg::OnSliderReleased() {
    if (!Link().IsPlaybackFileOpen()) return;
    MoveTo(PlaybackPositions::FromSlider(fileSize_, slider_->value()));
    UpdatePositionDisplay();
}

bool CConfigureSimulationDlg::MoveTo(uint64_t position) {
    std::string text = PlaybackPositions::PositionText(position);
    if (!playback_.ControlPlayback("SETPOS", &text)) return false;
    position_ = position;
    return true;
}

void CConfigureSimulationDlg::OnPlaybackPacket(const CQZTFlexIOPacket& packet) {
    // The end of the file: a packet whose data, read as text up to its NUL, is "EOF".
    const size_t endLength = std::strlen(kPlaybackEnd);
    if (packet.GetLength() >= endLength && std::memcmp(packet.GetData(), kPlaybackEnd, endLength) == 0 &&
        (packet.GetLength() == endLength || packet.GetData()[endLength] == '\0')) {
        if (!repeat_->isChecked()) {
            StopPlayback();
        } else if (ClosePlayback()) {
            OnPlayPause();  // from the start again
        } else {
            EnableControls(true);
        }
        return;
    }
    std::string device;
    uint64_t devicePosition = UINT64_MAX;
    if (playback_.ControlPlayback("GETPOS", &device))
        devicePosition = std::strtoull(device.c_str(), nullptr, 10);
    position_ = PlaybackPositions::AfterPacket(position_, packet.GetLength(), devicePosition);
    UpdatePositionDisplay();
}

void CConfigureSimulationDlg::OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                                              const ReceiverUpdate& packet) {
    if (packet.sourceId != Link().GetPlaybackFileId()) return;
    if (auto text = PlaybackReadTime::TextFor(TimeName(), packet.name, state, changes))
        readTime_->setText(QString::fromStdString(*text));
}

intptr_t CConfigureSimulationDlg::OnWindowMessage(WindowMessage& msg) {
    if (msg.id == WM_FLEXIO_PACKET) {
        // The payload is freed when this returns.
        if (const auto* packet = dynamic_cast<const CQZTFlexIOPacket*>(msg.payload.get()))
            OnPlaybackPacket(*packet);
        return 1;
    }
    const intptr_t result = CConfigureBaseDlg::OnWindowMessage(msg);
    if (msg.id == WM_FLEXIO_CONNECTION && int(msg.lParam) == FLEXIO_PLAYBACK_FAILED &&
        state_ != PlaybackState::Stopped) {
        const auto* info = dynamic_cast<const FlexIOConnectionInfo*>(msg.payload.get());
        // The device is gone; only the subscription and the look are left to undo.
        playback_.UnsubscribeFromPlaybackFile("ALL", Window());
        state_ = PlaybackState::Stopped;
        EnableControls(true);
        Tell("Cannot read input file." + (info && !info->text.empty() ? " (" + info->text + ")" : std::string()),
             true);
    }
    return result;
}

void CConfigureSimulationDlg::OnCloseClicked() {
    StopPlayback();
    OnCloseButton();
}

void CConfigureSimulationDlg::UpdatePositionDisplay() {
    if (dragging_ || fileSize_ == 0) return;
    bytesRead_->setText(QString::fromStdString(PlaybackPositions::BytesReadText(position_, fileSize_)));
    slider_->setValue(PlaybackPositions::SliderPercent(position_, fileSize_));
}

void CConfigureSimulationDlg::EnableControls(bool on) {
    for (QWidget* control : std::initializer_list<QWidget*>{fileEdit_, browse_, delayEdit_, repeat_, jumpTime_})
        control->setEnabled(on);
    messageName_->setEnabled(on && radioBinary_->isChecked());
    if (on) {
        ShowPausedControls();
    } else {
        ShowPlayingControls();
    }
    rewind_->setEnabled(false);
    forward_->setEnabled(false);
    scan_->setEnabled(on && !IsScanning());
    UpdateJumpButton(on);
}

void CConfigureSimulationDlg::ShowPausedControls() {
    playPause_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    rewind_->setEnabled(true);
    forward_->setEnabled(true);
    scan_->setEnabled(false);
    jump_->setEnabled(false);
    messageName_->setEnabled(false);
}

void CConfigureSimulationDlg::ShowPlayingControls() {
    playPause_->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    for (QWidget* control : std::initializer_list<QWidget*>{rewind_, forward_, scan_, jump_, messageName_})
        control->setEnabled(false);
}

void CConfigureSimulationDlg::UpdateJumpButton(bool allow) {
    jump_->setEnabled(allow && !IsScanning() && LogJumpRequest::Accept(jumpTime_->text().toStdString(), false).accepted);
}

void CConfigureSimulationDlg::OnScanTimeSpan() { StartScan(std::nullopt); }

void CConfigureSimulationDlg::OnJumpToTime() {
    const LogJumpRequest::Check check = LogJumpRequest::Accept(jumpTime_->text().toStdString(), ReceiverPortOpen());
    if (!check.accepted) {
        Tell(check.refusal, true);
        return;
    }
    StartScan(check.second);
}

void CConfigureSimulationDlg::StartScan(std::optional<uint32_t> jumpSecond) {
    // One scan at a time, and only while nothing plays.
    if (IsScanning() || state_ != PlaybackState::Stopped) return;
    LogScanRequest request;
    request.path = fileEdit_->text().toStdString();
    if (request.path.empty()) {
        Tell("Please choose input file name.");
        return;
    }
    request.timeName = TimeName();
    if (request.timeName.empty()) {
        Tell("Please enter an BINARY message.");
        return;
    }
    request.jumpSecond = jumpSecond;
    if (!worker_.Start(LogTimeScanJob::Make(
            std::move(request), worker_.Handoff(),
            [this](const std::string& text) { searchStatus_->setText(QString::fromStdString(text)); },
            [this](const LogScanResult& result) { ApplyScan(result); })))
        return;
    scanPending_ = true;
    if (jumpSecond) {
        // What an earlier jump found is not this one's.
        searchStatus_->clear();
        foundPosition_->clear();
    }
    EnableControls(false);
}

void CConfigureSimulationDlg::ApplyScan(const LogScanResult& result) {
    if (!result.opened) return;
    ShowSpan(result.span);
    // A log that could not be read to the end is told by the last report.
    if (!result.read) return;
    for (const std::string& notice : result.notices) Tell(notice);
    if (result.jump) ApplyJump(*result.jump);
}

void CConfigureSimulationDlg::ShowSpan(const LogTimeScan::Span& span) {
    if (!span.found) {
        startTime_->clear();
        endTime_->clear();
        return;
    }
    startTime_->setText(QString::fromStdString(LogTimeScanJob::StartText(span)));
    endTime_->setText(QString::fromStdString(LogTimeScanJob::EndText(span)));
}

void CConfigureSimulationDlg::ApplyJump(const LogTimeScan::Jump& jump) {
    foundPosition_->setText(QString::fromStdString(FormatString("%12llu", (unsigned long long)jump.position)));
    // A jump that cannot open the playback ends with its scan.
    const auto notTaken = [this](const std::string& reason, bool error) {
        scanStatus_->setText(QString::fromLatin1(LogTimeScanJob::kScanDone));
        searchStatus_->clear();
        Tell(reason, error);
    };
    if (ReceiverPortOpen()) {
        notTaken("Please close the port before running a simulation!", true);
        return;
    }
    const std::string path = fileEdit_->text().toStdString();
    if (!OpenPlayback(path, PlaybackDelay::Parse(delayEdit_->text().toStdString()))) {
        notTaken("Cannot open input file.", false);
        return;
    }
    // A refused move leaves the playback at the start of the file.
    const bool moved = MoveTo(jump.position);
    UpdatePositionDisplay();
    state_ = PlaybackState::Playing;
    TogglePause();
    if (state_ != PlaybackState::Paused) {
        // The device would not pause: it plays from the place reached.
        ShowPlayingControls();
    }
    scanStatus_->setText(QString::fromLatin1(LogTimeScanJob::kJumpDone));
    searchStatus_->setText(QString::fromLatin1(LogTimeScanJob::kStartFound));
    // The time of the last frame before the place the playback starts from; none before it.
    if (moved && jump.behindFrame) {
        readTime_->setText(QString::fromStdString(PlaybackReadTime::Text(TimeName(), jump.towMs)));
    } else {
        readTime_->clear();
    }
}

void CConfigureSimulationDlg::ClearScanResults() {
    for (QLineEdit* edit :
         {scanStatus_, startTime_, endTime_, searchStatus_, foundPosition_, readTime_, bytesRead_})
        edit->clear();
    slider_->setValue(0);
}

void CConfigureSimulationDlg::OnStatus(const std::string& text) { scanStatus_->setText(QString::fromStdString(text)); }

void CConfigureSimulationDlg::OnFinished(bool ok, const std::string& text) {
    scanPending_ = false;
    if (!ok) Tell(text, true);
    if (state_ == PlaybackState::Stopped) EnableControls(true);
}

std::string CConfigureSimulationDlg::TimeName() const {
    return TimeMessageName::Resolve(radioBinary_->isChecked(), messageName_->text().toStdString());
}

void CConfigureSimulationDlg::Tell(const std::string& text, bool error) {
    const QString caption = program_.GetTitle();
    Prompts().Ask(text, caption.toStdString(), PromptButtons::Ok,
                  error ? PromptIcon::Error : PromptIcon::Information);
}
