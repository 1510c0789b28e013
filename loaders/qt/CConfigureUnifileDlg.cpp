#include "loaders/qt/CConfigureUnifileDlg.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>
#include <string>

#include "flexio/ReceiverConnection.h"
#include "loaders/UnifileTransferError.h"
#include "loaders/qt/CConfigureUnifileProgressDlg.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "widgets/CScrollEdit.h"

const char* const CConfigureUnifileDlg::kNotConnectedText =
    "This unit did not receive a PING from a GPS receiver\n"
    "Perhaps the power cable or data cable is not properly connected\n"
    "Please recheck these connections and try again!\n";

namespace {

const char* const kKeywords[] = {"[PING]", "[PIOPING]", "[VERSION]", "[PIOVERSION]", "[PRODUCTINFO]"};

}  // namespace

CConfigureUnifileDlg::CConfigureUnifileDlg(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                           const QString& filePath, ReceiverConnection& connection,
                                           StatusPanes& panes, ReceiverPortSettings& receiverPort,
                                           UnifileSession& session, QWidget* parent, int tickMs)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      port_(port),
      filePath_(filePath),
      connection_(connection),
      panes_(panes),
      session_(session),
      receiverPort_(receiverPort),
      tickMs_(tickMs > 0 ? tickMs : kTickMs) {
    setWindowTitle(QStringLiteral("Unifile Loader: %1").arg(filePath));
    setModal(true);
    m_bAutoStopTimer = false;
    const int baud = receiverPort_.baudRate > 0 ? receiverPort_.baudRate : 0;
    search_ = std::make_unique<UnifileConnectSearch>(*this, baud, receiverPort_.portName,
                                                     receiverPort_.ParityLetter());
    for (const char* keyword : kKeywords) AddReplyKeyword(keyword);

    log_ = NameControl(new CScrollEdit(this), kLog);
    log_->setReadOnly(true);
    stop_ = NameControl(new QPushButton(QStringLiteral("Stop Search"), this), kStopButton);
    connect(stop_, &QPushButton::clicked, this, [this] { OnStopSearch(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_, 1);
    layout->addLayout(buttons);
    resize(620, 400);
}

CConfigureUnifileDlg::~CConfigureUnifileDlg() = default;

QWidget* CConfigureUnifileDlg::Control(int id) const { return FindControl<QWidget>(*this, id); }

QString CConfigureUnifileDlg::LogText() const { return log_->toPlainText(); }

void CConfigureUnifileDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    if (started_ || event->spontaneous()) return;
    started_ = true;
    search_->Start();
}

void CConfigureUnifileDlg::OnStopSearch() {
    if (search_->CurrentState() != UnifileConnectSearch::kStopped) {
        search_->Stop();  // the dialog stays with its log; the button now reads Close
        return;
    }
    done(QDialog::Accepted);
}

void CConfigureUnifileDlg::OnTimer(unsigned id) {
    CConfigureBaseDlg::OnTimer(id);
    if (id == kTemplateId && IsTimerRunning()) search_->Tick();
}

void CConfigureUnifileDlg::OnUpdate(const ReceiverUpdate& update) {
    const std::string name(update.name);
    std::string text(update.Bytes());
    if (text.compare(0, name.size(), name) == 0) text.erase(0, name.size());
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    search_->OnReply(name, text);
}

bool CConfigureUnifileDlg::SendText(const std::string& bytes) {
    return SendBytes(bytes.data(), int(bytes.size()));
}

void CConfigureUnifileDlg::Log(const std::string& text) {
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
    log_->AddText(time + QStringLiteral(" : ") + QString::fromLatin1(text.c_str(), qsizetype(text.size())) +
                      QStringLiteral("\r\n"),
                  true);
}

bool CConfigureUnifileDlg::ReopenPort(const std::string& config, int baud) {
    if (!port_.ReconfigureSerialInput(config)) return false;
    // The connection session reconnects later at the rate the receiver answers at.
    receiverPort_.baudRate = baud;
    connection_.SelectBaudRate(baud);
    return true;
}

bool CConfigureUnifileDlg::IsEthernetTcp() const { return connection_.IsNetworkTcp(); }

bool CConfigureUnifileDlg::AskLoadSilentUnit(const std::string& text) {
    return Prompts().Ask(text, "Tessaview", PromptButtons::YesNo, PromptIcon::None) == PromptAnswer::Yes;
}

void CConfigureUnifileDlg::SearchStopped() {
    UnsubscribeAllKeywords();
    for (const char* keyword : kKeywords) RemoveReplyKeyword(keyword);
    stop_->setText(QStringLiteral("Close"));
}

void CConfigureUnifileDlg::RunDownload() {
    const uint8_t kind = search_->PortKind();
    if (kind < 1 || kind > 10) {
        Prompts().Ask(kNotConnectedText, "Not Connected", PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    stop_->setText(QStringLiteral("Close"));
    UnifileReceiver receiver;
    receiver.filePath = filePath_.toStdString();
    receiver.portKind = kind;
    receiver.productType = uint8_t(search_->ProductType());
    receiver.versions = search_->Versions();
    receiver.baud = search_->WorkingBaud();
    receiver.serialKnown = search_->SerialKnown();
    receiver.serialNumber = search_->SerialNumber();
    try {
        {
            CConfigureUnifileProgressDlg download(Services(), session_, receiver, panes_, receiverPort_, this);
            if (download.exec() == QDialog::Accepted) show();
        }
        Reconnect();
    } catch (const std::exception& failure) {
        ReportTransferFailure(UnifileTransferErrorText(failure.what()));
    } catch (...) {
        ReportTransferFailure(kUnifileTransferFailedText);
    }
}

void CConfigureUnifileDlg::ReportTransferFailure(const std::string& text) {
    Prompts().Ask(text, "Error!", PromptButtons::Ok, PromptIcon::Warning);
}

void CConfigureUnifileDlg::Reconnect() {
    // A link the session still holds is left alone.
    if (connection_.IsIdle()) connection_.Connect();
}
