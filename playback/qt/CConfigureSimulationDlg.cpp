#include "playback/qt/CConfigureSimulationDlg.h"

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

#include "playback/LogJumpRequest.h"
#include "playback/PlaybackDelay.h"
#include "playback/PlaybackPositions.h"
#include "playback/TimeMessageName.h"
#include "frameapi/ProgramStatus.h"
#include "message/TextHelpers.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

namespace {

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
                                                 PlaybackSession& session, const ProgramStatus& program,
                                                 QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      session_(session),
      program_(program),
      worker_(Router(), *this) {
    setWindowTitle(QStringLiteral("Push the \"...\" Button to Select a Log File For Simulation"));
    BuildControls();
    session_.SetTimeMessage(TimeName());
    session_.AddObserver(this);
    PlaybackChanged(session_.Status());
}

CConfigureSimulationDlg::~CConfigureSimulationDlg() {
    session_.RemoveObserver(this);
    worker_.Stop();
}

QWidget* CConfigureSimulationDlg::Control(int id) const { return FindControl(*this, id); }

void CConfigureSimulationDlg::BuildControls() {
    fileEdit_ = NameControl(new QLineEdit(QString::fromStdString(session_.File()), this), kFileEdit);
    // What was found and shown belongs to the file it came from.
    connect(fileEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        ClearScanResults();
        session_.SetFile(text.toStdString());
    });
    browse_ = NameControl(new QPushButton(QStringLiteral("..."), this), kBrowseButton);
    browse_->setAutoDefault(false);
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    delayEdit_ = NameControl(new QLineEdit(QString::fromStdString(session_.Delay()), this), kDelayEdit);
    connect(delayEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { session_.SetDelay(text.toStdString()); });
    delayEdit_->setValidator(new QIntValidator(0, PlaybackDelay::kMaximumMs, delayEdit_));
    delayEdit_->setMaximumWidth(70);
    repeat_ = NameControl(new QCheckBox(QStringLiteral("Repeat play"), this), kRepeat);
    repeat_->setChecked(session_.Repeats());
    connect(repeat_, &QCheckBox::toggled, this, [this](bool on) { session_.SetRepeat(on); });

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
        connect(radio, &QRadioButton::clicked, this, [this] {
            messageName_->setEnabled(radioBinary_->isChecked());
            session_.SetTimeMessage(TimeName());
        });
    connect(messageName_, &QLineEdit::textChanged, this, [this] { session_.SetTimeMessage(TimeName()); });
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

void CConfigureSimulationDlg::OnPlayPause() { session_.PlayPause(); }

void CConfigureSimulationDlg::StopPlayback() { session_.Stop(); }

void CConfigureSimulationDlg::OnRewind() { session_.Rewind(); }

void CConfigureSimulationDlg::OnForward() { session_.Forward(); }

void CConfigureSimulationDlg::OnSliderReleased() { session_.MoveToPercent(slider_->value()); }

void CConfigureSimulationDlg::PlaybackChanged(const PlaybackStatus& status) {
    if (status.settingsFree) {
        EnableControls(true);
    } else {
        EnableControls(false);
        if (status.state == PlaybackState::Paused) ShowPausedControls();
    }
    UpdatePositionDisplay();
    readTime_->setText(QString::fromStdString(status.readTime));
}

void CConfigureSimulationDlg::OnCloseClicked() {
    StopPlayback();
    OnCloseButton();
}

void CConfigureSimulationDlg::UpdatePositionDisplay() {
    const PlaybackStatus& status = session_.Status();
    if (dragging_ || status.fileSize == 0) return;
    bytesRead_->setText(
        QString::fromStdString(PlaybackPositions::BytesReadText(status.position, status.fileSize)));
    slider_->setValue(PlaybackPositions::SliderPercent(status.position, status.fileSize));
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
    SetPlayPauseIcon(false);
    rewind_->setEnabled(true);
    forward_->setEnabled(true);
    scan_->setEnabled(false);
    jump_->setEnabled(false);
    messageName_->setEnabled(false);
}

void CConfigureSimulationDlg::ShowPlayingControls() {
    SetPlayPauseIcon(true);
    for (QWidget* control : std::initializer_list<QWidget*>{rewind_, forward_, scan_, jump_, messageName_})
        control->setEnabled(false);
}

void CConfigureSimulationDlg::SetPlayPauseIcon(bool playing) {
    // Set once per change: the look is shown again on every packet.
    if (pauseIconShown_ == playing) return;
    pauseIconShown_ = playing;
    playPause_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void CConfigureSimulationDlg::UpdateJumpButton(bool allow) {
    jump_->setEnabled(allow && !IsScanning() && LogJumpRequest::Accept(jumpTime_->text().toStdString(), false).accepted);
}

void CConfigureSimulationDlg::OnScanTimeSpan() { StartScan(std::nullopt); }

void CConfigureSimulationDlg::OnJumpToTime() {
    const LogJumpRequest::Check check =
        LogJumpRequest::Accept(jumpTime_->text().toStdString(), session_.ReceiverPortOpen());
    if (!check.accepted) {
        Tell(check.refusal, true);
        return;
    }
    StartScan(check.second);
}

void CConfigureSimulationDlg::StartScan(std::optional<uint32_t> jumpSecond) {
    // One scan at a time, and only while nothing plays.
    if (IsScanning() || session_.GetPlaybackState() != PlaybackState::Stopped) return;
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
    if (const std::optional<PlaybackMessage> refusal = session_.Jump(jump)) {
        scanStatus_->setText(QString::fromLatin1(LogTimeScanJob::kScanDone));
        searchStatus_->clear();
        Tell(refusal->text, refusal->error);
        return;
    }
    scanStatus_->setText(QString::fromLatin1(LogTimeScanJob::kJumpDone));
    searchStatus_->setText(QString::fromLatin1(LogTimeScanJob::kStartFound));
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
    if (session_.GetPlaybackState() == PlaybackState::Stopped) EnableControls(true);
}

std::string CConfigureSimulationDlg::TimeName() const {
    return TimeMessageName::Resolve(radioBinary_->isChecked(), messageName_->text().toStdString());
}

void CConfigureSimulationDlg::Tell(const std::string& text, bool error) {
    const QString caption = program_.GetTitle();
    Prompts().Ask(text, caption.toStdString(), PromptButtons::Ok,
                  error ? PromptIcon::Error : PromptIcon::Information);
}
