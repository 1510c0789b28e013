#include "loaders/qt/CLoaderHostDlg.h"

#include <QDateTime>

#include "loaders/qt/LoaderPromptIcon.h"
#include "platform/Prompter.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/CScrollEdit.h"

CLoaderHostDlg::CLoaderHostDlg(unsigned templateId, const ReceiverWindowServices& services,
                               ReceiverPortControl& port, ReceiverPortSettings& receiverPort, int logLines,
                               QWidget* parent)
    : CLoaderWindowDlg(templateId, services, logLines, parent), portControl_(port), port_(port, receiverPort.baudRate) {}

bool CLoaderHostDlg::SendBytes(const std::vector<uint8_t>& bytes) {
    return CConfigureBaseDlg::SendBytes(bytes.data(), int(bytes.size()));
}

bool CLoaderHostDlg::SendCommand(const std::string& text) { return CConfigureBaseDlg::SendCommand(text); }

void CLoaderHostDlg::SubscribeKeywords(const std::vector<std::string>& keywords) {
    ListReplyKeywords(keywords);
}

void CLoaderHostDlg::UnsubscribeKeywords() { RemoveAllReplyKeywords(); }

bool CLoaderHostDlg::ReconfigurePort(const std::string& config, int baud) {
    return port_.Reconfigure(config, baud);
}

void CLoaderHostDlg::SetTimer(int periodMs) {
    if (periodMs > 0)
        StartTimer(unsigned(periodMs));
    else
        StopTimer();
}

void CLoaderHostDlg::Log(const std::string& text) {
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
    log_->AddText(time + QStringLiteral(": ") + Latin1Text(text) + QStringLiteral("\r\n"), true);
}

void CLoaderHostDlg::LogRaw(const std::string& text) { AppendLog(text); }

void CLoaderHostDlg::SetStatus(const std::string& text) { ShowStatus(text); }

void CLoaderHostDlg::SetProgress(int percent) { ShowProgress(percent); }

void CLoaderHostDlg::ShowMessage(const std::string& text, Icon icon) {
    Prompts().Ask(text, windowTitle().toStdString(), PromptButtons::Ok, PromptIconOf(icon));
}

void CLoaderHostDlg::EndDialog(Outcome outcome) {
    StopTimer();
    ended_ = true;
    done(outcome == Outcome::kOk ? QDialog::Accepted : QDialog::Rejected);
}
