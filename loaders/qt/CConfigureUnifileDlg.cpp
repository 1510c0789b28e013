#include "loaders/qt/CConfigureUnifileDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <string>

#include "flexio/ReceiverConnection.h"
#include "loaders/UnifileSession.h"
#include "loaders/UnifileTransferError.h"
#include "loaders/qt/CConfigureUnifileProgressDlg.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"
#include "widgets/CScrollEdit.h"

const char* const CConfigureUnifileDlg::kNotConnectedText =
    "This unit did not receive a PING from a GPS receiver\n"
    "Perhaps the power cable or data cable is not properly connected\n"
    "Please recheck these connections and try again!\n";

CConfigureUnifileDlg::CConfigureUnifileDlg(const ReceiverWindowServices& services, const QString& filePath,
                                           ReceiverConnection& connection, StatusPanes& panes,
                                           ReceiverPortSettings& receiverPort, UnifileSession& session,
                                           QWidget* parent, int tickMs)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      filePath_(filePath),
      connection_(connection),
      panes_(panes),
      session_(session),
      receiverPort_(receiverPort),
      tickMs_(tickMs > 0 ? tickMs : kTickMs) {
    setWindowTitle(QStringLiteral("Unifile Loader: %1").arg(filePath));
    setModal(true);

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
    session_.AddObserver(this);
}

CConfigureUnifileDlg::~CConfigureUnifileDlg() { session_.RemoveObserver(this); }

QWidget* CConfigureUnifileDlg::Control(int id) const { return FindControl<QWidget>(*this, id); }

QString CConfigureUnifileDlg::LogText() const { return log_->toPlainText(); }

const UnifileConnectSearch& CConfigureUnifileDlg::Search() const { return *session_.SearchRun().Search(); }

void CConfigureUnifileDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    if (started_ || event->spontaneous()) return;
    started_ = true;
    const UnifileSearchState& state = session_.SearchRun().State();
    if (state.running || state.handedOver) {
        // A search that went on after its window closed: shown as it stands.
        for (const std::string& line : state.log) OnUnifileSearchLog(line);
        OnUnifileSearch(state);
        return;
    }
    const int baud = receiverPort_.baudRate > 0 ? receiverPort_.baudRate : 0;
    session_.StartSearch(baud, receiverPort_.portName, receiverPort_.ParityLetter(), connection_.IsNetworkTcp(),
                         tickMs_);
}

void CConfigureUnifileDlg::OnStopSearch() {
    if (session_.SearchRun().State().running) {
        session_.SearchRun().Stop();  // the dialog stays with its log; the button now reads Close
        return;
    }
    done(QDialog::Accepted);
}

void CConfigureUnifileDlg::OnUnifileSearchLog(const std::string& line) {
    log_->AddText(QString::fromLatin1(line.c_str(), qsizetype(line.size())), true);
}

void CConfigureUnifileDlg::OnUnifileSearch(const UnifileSearchState& state) {
    if (!state.running) stop_->setText(QStringLiteral("Close"));
    if (!state.question.empty()) QTimer::singleShot(0, this, [this] { AskLoadSilentUnit(); });
    if (state.handedOver) QTimer::singleShot(0, this, [this] { RunDownload(); });
}

void CConfigureUnifileDlg::AskLoadSilentUnit() {
    const std::string question = session_.SearchRun().State().question;
    if (question.empty()) return;  // answered in another window
    const bool yes =
        Prompts().Ask(question, "Tessaview", PromptButtons::YesNo, PromptIcon::None) == PromptAnswer::Yes;
    session_.SearchRun().AnswerLoadSilentUnit(yes);
}

void CConfigureUnifileDlg::RunDownload() {
    if (!session_.SearchRun().State().handedOver) return;  // taken by another window
    session_.SearchRun().TakeHandOver();
    const UnifileConnectSearch& search = Search();
    const uint8_t kind = search.PortKind();
    if (kind < 1 || kind > 10) {
        Prompts().Ask(kNotConnectedText, "Not Connected", PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    stop_->setText(QStringLiteral("Close"));
    UnifileReceiver receiver;
    receiver.filePath = filePath_.toStdString();
    receiver.portKind = kind;
    receiver.productType = uint8_t(search.ProductType());
    receiver.versions = search.Versions();
    receiver.baud = search.WorkingBaud();
    receiver.serialKnown = search.SerialKnown();
    receiver.serialNumber = search.SerialNumber();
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
