#include "loaders/qt/CLoaderProgressDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "loaders/qt/LoaderPromptIcon.h"
#include "platform/Prompter.h"
#include "widgets/CScrollEdit.h"

CLoaderProgressDlg::CLoaderProgressDlg(const ReceiverWindowServices& services, LoaderSession& session,
                                       LoaderSession::RunMaker makeRun, QWidget* parent,
                                       const std::vector<std::string>& replyKeywords)
    : CLoaderWindowDlg(kTemplateId, services, kLogLines, parent),
      session_(session),
      makeRun_(std::move(makeRun)),
      replyKeywords_(replyKeywords) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeCloseButton(QStringLiteral("&Cancel")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_, 1);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    resize(520, 360);
    if (session_.Running()) ShowState();
    session_.AddObserver(this);
}

CLoaderProgressDlg::~CLoaderProgressDlg() { session_.RemoveObserver(this); }

void CLoaderProgressDlg::reject() { session_.Cancel(); }

void CLoaderProgressDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    if (started_ || event->spontaneous()) return;
    started_ = true;
    // From the event loop: a run that ends at once must find the modal run already going.
    QTimer::singleShot(0, this, [this] { Begin(); });
}

void CLoaderProgressDlg::Begin() {
    if (session_.Running()) return;
    session_.Start(makeRun_, replyKeywords_);
}

void CLoaderProgressDlg::ShowState() {
    const LoaderSessionState& state = session_.State();
    log_->clear();
    for (const std::string& text : state.log) AppendLog(text);
    OnLoaderProgress(state);
}

void CLoaderProgressDlg::OnLoaderProgress(const LoaderSessionState& state) {
    ShowStatus(state.status);
    ShowProgress(state.progress);
}

void CLoaderProgressDlg::OnLoaderMessage(const std::string& text, LoaderHost::Icon icon) {
    Prompts().Ask(text, windowTitle().toStdString(), PromptButtons::Ok, PromptIconOf(icon));
}

void CLoaderProgressDlg::OnLoaderEnded(LoaderHost::Outcome outcome) {
    done(outcome == LoaderHost::Outcome::kOk ? QDialog::Accepted : QDialog::Rejected);
}
