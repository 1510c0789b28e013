#include "loaders/qt/CLoaderProgressDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "flexio/CQZTFlexIOPacket.h"
#include "widgets/CScrollEdit.h"

CLoaderProgressDlg::CLoaderProgressDlg(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                       ReceiverPortSettings& receiverPort, const RunMaker& makeRun,
                                       QWidget* parent, const std::vector<std::string>& replyKeywords)
    : CLoaderHostDlg(kTemplateId, services, port, receiverPort, kLogLines, parent) {
    for (const std::string& keyword : replyKeywords) AddReplyKeyword(keyword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeCloseButton(QStringLiteral("&Cancel")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_, 1);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    resize(520, 360);
    run_ = makeRun(*this);
}

CLoaderProgressDlg::~CLoaderProgressDlg() { run_.reset(); }

void CLoaderProgressDlg::OnTimer(unsigned id) {
    CConfigureBaseDlg::OnTimer(id);
    if (id == kTemplateId && IsTimerRunning()) run_->OnTimer();
}

void CLoaderProgressDlg::reject() { run_->Cancel(); }

void CLoaderProgressDlg::OnPacket(const CQZTFlexIOPacket* packet) {
    if (packet == nullptr || Ended()) return;
    run_->OnPacket(packet->GetName(), reinterpret_cast<const uint8_t*>(packet->GetData()),
                   packet->GetLength());
}

void CLoaderProgressDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    if (started_ || event->spontaneous()) return;
    started_ = true;
    // From the event loop: an engine that ends at once must find the modal run already going.
    QTimer::singleShot(0, this, [this] { run_->Start(); });
}
