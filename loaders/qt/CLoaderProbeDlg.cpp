#include "loaders/qt/CLoaderProbeDlg.h"

#include <QHideEvent>
#include <QShowEvent>
#include <exception>
#include <utility>

#include "loaders/qt/CLoaderProgressDlg.h"
#include "message/MessageId.h"
#include "platform/Prompter.h"

CLoaderProbeDlg::CLoaderProbeDlg(unsigned templateId, const ReceiverWindowServices& services,
                                 LoaderSession& session, const ReceiverPortSettings& receiverPort,
                                 const Clock& clock, PortWordTable words, QWidget* parent)
    : CConfigureBaseDlg(templateId, services, parent),
      clock_(clock),
      receiverPort_(receiverPort),
      probe_(words),
      session_(session) {
    AddReplyKeyword("[PING]");
    AddReplyKeyword("[PIOPING]");
}

void CLoaderProbeDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    if (event->spontaneous()) return;
    SendPings();
    probe_.Shown(clock_.NowMs());
    StartTimer(kTimerPeriodMs);
}

void CLoaderProbeDlg::hideEvent(QHideEvent* event) {
    CConfigureBaseDlg::hideEvent(event);
    if (event->spontaneous()) return;
    // A hidden dialog asks nothing.
    StopTimer();
}

void CLoaderProbeDlg::OnUpdate(const ReceiverUpdate& update) {
    if (update.id != MessageId::kPing && update.id != MessageId::kPortPing) return;
    const std::string_view name = update.name;
    const std::string line(update.Bytes());
    OnPortReply(probe_.OnReply(line.size() > name.size() ? line.substr(name.size()) : std::string()));
}

void CLoaderProbeDlg::OnTimer(unsigned id) {
    if (id != TemplateId()) {
        CConfigureBaseDlg::OnTimer(id);
        return;
    }
    const LoaderPortProbe::TickResult result = probe_.OnTick(clock_.NowMs());
    if (result == LoaderPortProbe::TickResult::kEarly) return;
    StopTimer();
    if (result == LoaderPortProbe::TickResult::kSilent) OnSilent();
}

void CLoaderProbeDlg::RunLoad(LoaderSession::RunMaker makeRun,
                              const std::vector<std::string>& replyKeywords) {
    try {
        CLoaderProgressDlg progress(Services(), session_, std::move(makeRun), this, replyKeywords);
        if (progress.exec() == QDialog::Accepted) hide();
    } catch (const std::exception&) {
        Prompts().Ask("Can not create Load Progress dialog!\n", "Error!", PromptButtons::Ok,
                      PromptIcon::Warning);
    }
}
