#include "loaders/qt/CLoaderProgressDlg.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "flexio/CQZTFlexIOPacket.h"
#include "loaders/qt/LoaderPromptIcon.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "shell/CScrollEdit.h"

CLoaderProgressDlg::CLoaderProgressDlg(CQZTFlexIOConfigurator& configurator,
                                       ReceiverPortSettings& receiverPort, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, configurator, parent), port_(configurator, receiverPort.baudRate) {
    setWindowTitle(QStringLiteral("Progress"));
    setModal(true);
    m_bAutoStopTimer = false;

    log_ = new CScrollEdit(this);
    NameControl(log_, kLog);
    log_->setReadOnly(true);
    log_->SetMaxLines(kLogLines);
    log_->SetFont(QStringLiteral("Courier New"), 16);
    status_ = new QLabel(QStringLiteral(" "), this);
    NameControl(status_, kStatus);
    status_->setTextFormat(Qt::PlainText);
    progress_ = new QProgressBar(this);
    NameControl(progress_, kProgress);
    progress_->setRange(0, 100);
    progress_->setValue(0);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeCloseButton(QStringLiteral("&Cancel")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_, 1);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    resize(520, 360);
}

CLoaderProgressDlg::~CLoaderProgressDlg() = default;

QWidget* CLoaderProgressDlg::Control(int id) const { return FindControl(*this, id); }

QString CLoaderProgressDlg::LogText() const { return log_->toPlainText(); }

bool CLoaderProgressDlg::SendBytes(const std::vector<uint8_t>& bytes) {
    return CConfigureBaseDlg::SendBytes(bytes.data(), int(bytes.size()));
}

bool CLoaderProgressDlg::SendCommand(const std::string& text) { return CConfigureBaseDlg::SendCommand(text); }

void CLoaderProgressDlg::SubscribeKeywords(const std::vector<std::string>& keywords) {
    ListReplyKeywords(keywords);
}

void CLoaderProgressDlg::UnsubscribeKeywords() { RemoveAllReplyKeywords(); }

bool CLoaderProgressDlg::ReconfigurePort(const std::string& config, int baud) {
    return port_.Reconfigure(config, baud);
}

void CLoaderProgressDlg::SetTimer(int periodMs) {
    if (periodMs > 0)
        StartTimer(unsigned(periodMs));
    else
        StopTimer();
}

void CLoaderProgressDlg::Log(const std::string& text) {
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
    log_->AddText(time + QStringLiteral(": ") + QString::fromLatin1(text.c_str(), qsizetype(text.size())) +
                      QStringLiteral("\r\n"),
                  true);
}

void CLoaderProgressDlg::LogRaw(const std::string& text) {
    log_->AddText(QString::fromLatin1(text.c_str(), qsizetype(text.size())), true);
}

void CLoaderProgressDlg::SetStatus(const std::string& text) {
    status_->setText(QString::fromLatin1(text.c_str(), qsizetype(text.size())));
}

void CLoaderProgressDlg::SetProgress(int percent) { progress_->setValue(percent); }

void CLoaderProgressDlg::ShowMessage(const std::string& text, Icon icon) {
    if (Prompter* prompter = Prompter::Instance())
        prompter->Ask(text, windowTitle().toStdString(), PromptButtons::Ok, PromptIconOf(icon));
}

void CLoaderProgressDlg::EndDialog(Outcome outcome) {
    StopTimer();
    ended_ = true;
    done(outcome == Outcome::kOk ? QDialog::Accepted : QDialog::Rejected);
}

void CLoaderProgressDlg::OnTimer(unsigned id) {
    CConfigureBaseDlg::OnTimer(id);
    if (id == kTemplateId && IsTimerRunning()) TickEngine();
}

void CLoaderProgressDlg::reject() { CancelEngine(); }

void CLoaderProgressDlg::OnPacket(const CQZTFlexIOPacket* packet) {
    if (packet == nullptr || ended_) return;
    DeliverToEngine(packet->GetName(), reinterpret_cast<const uint8_t*>(packet->GetData()),
                    packet->GetLength());
}

void CLoaderProgressDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    if (started_ || event->spontaneous()) return;
    started_ = true;
    // From the event loop: an engine that ends at once must find the modal run already going.
    QTimer::singleShot(0, this, [this] { StartEngine(); });
}
