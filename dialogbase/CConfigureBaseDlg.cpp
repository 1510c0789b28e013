#include "dialogbase/CConfigureBaseDlg.h"

#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOMessages.h"
#include "platform/qt/DialogControl.h"

namespace {

constexpr size_t kMinimumKeywordLength = 2;

}  // namespace

CConfigureBaseDlg::CConfigureBaseDlg(unsigned templateId, const ReceiverWindowServices& services, QWidget* parent)
    : QDialog(parent),
      templateId_(templateId),
      services_(services),
      window_(services.router.Register(this)),
      countingLink_(services.link) {
    setObjectName(QStringLiteral("Dialog%1").arg(templateId));
    setModal(false);
    setMinimumSize(kMinimumSize, kMinimumSize);
    services_.events.RegisterEventWindow(window_);
    RebuildSubscriptions();
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(templateId_); });
}

CConfigureBaseDlg::~CConfigureBaseDlg() {
    subscriptions_.reset();
    services_.events.UnregisterEventWindow(window_);
    services_.router.Unregister(window_);
}

bool CConfigureBaseDlg::AddReplyKeyword(const std::string& keyword) {
    if (keyword.size() < kMinimumKeywordLength) return false;
    m_replyKeywords.push_back(keyword);
    subscriptions_->Add(keyword);
    return true;
}

bool CConfigureBaseDlg::SubscribeKeyword(const std::string& keyword) {
    if (keyword.size() < kMinimumKeywordLength) return false;
    for (const std::string& listed : m_replyKeywords)
        if (listed == keyword) return true;
    // A hidden dialog holds no subscriptions.
    if (!subscriptions_->IsEnabled()) return true;
    // Inputs opened since their events were delivered count too.
    subscriptions_->SubscribeAll();
    const long before = countingLink_.SucceededCount();
    subscriptions_->Add(keyword);
    if (countingLink_.SucceededCount() == before) {
        // Subscribed nowhere: it must not come back at the next show either.
        RebuildSubscriptions();
        return true;
    }
    m_replyKeywords.push_back(keyword);
    return true;
}

bool CConfigureBaseDlg::RemoveReplyKeyword(const std::string& keyword) {
    for (auto entry = m_replyKeywords.begin(); entry != m_replyKeywords.end(); ++entry) {
        if (*entry != keyword) continue;
        m_replyKeywords.erase(entry);
        RebuildSubscriptions();
        return true;
    }
    return false;
}

void CConfigureBaseDlg::ListReplyKeywords(const std::vector<std::string>& keywords) {
    for (const std::string& keyword : keywords) {
        if (std::find(m_replyKeywords.begin(), m_replyKeywords.end(), keyword) == m_replyKeywords.end())
            AddReplyKeyword(keyword);
    }
}

void CConfigureBaseDlg::RemoveAllReplyKeywords() {
    while (!m_replyKeywords.empty()) RemoveReplyKeyword(m_replyKeywords.front());
}

std::string CConfigureBaseDlg::GetReplyKeyword(int index) const {
    if (index < 0 || index >= GetReplyKeywordCount()) return "";
    return m_replyKeywords[size_t(index)];
}

void CConfigureBaseDlg::SubscribeAllKeywords() { subscriptions_->SetEnabled(true); }

void CConfigureBaseDlg::UnsubscribeAllKeywords() { subscriptions_->SetEnabled(false); }

bool CConfigureBaseDlg::SendCommand(const std::string& text) {
    return subscriptions_->SendCommand(text, ReceiverSubscriptions::SendResult::kLastSend);
}

bool CConfigureBaseDlg::SendBytes(const void* data, int length) {
    return subscriptions_->SendBytes(data, length, ReceiverSubscriptions::SendResult::kLastSend);
}

bool CConfigureBaseDlg::StartTimer(unsigned milliseconds) {
    if (milliseconds == 0) return false;
    timer_.start(int(milliseconds));
    m_nTimer = templateId_;
    return true;
}

void CConfigureBaseDlg::StopTimer() {
    if (m_nTimer == 0) return;
    timer_.stop();
    m_nTimer = 0;
}

void CConfigureBaseDlg::OnTimer(unsigned id) {
    if (id != templateId_) return;
    if (m_nTimer != 0 && m_bAutoStopTimer) StopTimer();
    if (auto* close = FindControl<QPushButton>(*this, kCloseButtonId)) close->setEnabled(true);
}

void CConfigureBaseDlg::OnCloseButton() { hide(); }

intptr_t CConfigureBaseDlg::OnWindowMessage(WindowMessage& msg) {
    switch (msg.id) {
        case WM_FLEXIO_PACKET:
            // The payload is freed when this returns, whatever OnPacket does.
            OnPacket(dynamic_cast<const CQZTFlexIOPacket*>(msg.payload.get()));
            return 1;
        case WM_FLEXIO_CONNECTION:
            subscriptions_->OnConnectionEvent(int(msg.wParam), int(msg.lParam));
            return 0;
        default:
            return 0;
    }
}

void CConfigureBaseDlg::OnPacket(const CQZTFlexIOPacket*) {}

QWidget* CConfigureBaseDlg::MakeCloseButton(const QString& text) {
    auto* button = new QPushButton(text, this);
    NameControl(button, kCloseButtonId);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { OnCloseClicked(); });
    return button;
}

void CConfigureBaseDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    CentreOverParent();
    SubscribeAllKeywords();
}

void CConfigureBaseDlg::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous()) return;
    UnsubscribeAllKeywords();
}

void CConfigureBaseDlg::CentreOverParent() {
    const QWidget* parent = parentWidget();
    if (parent == nullptr) return;
    const QRect area = parent->frameGeometry();
    const QPoint centre(area.left() + area.width() / 2, area.top() + area.height() / 2);
    move(centre.x() - width() / 2, centre.y() - height() / 2);
}

void CConfigureBaseDlg::RebuildSubscriptions() {
    const bool visible = subscriptions_ && subscriptions_->IsEnabled();
    subscriptions_.reset();
    subscriptions_ = std::make_unique<ReceiverSubscriptions>(countingLink_, window_);
    for (const std::string& keyword : m_replyKeywords) subscriptions_->Add(keyword);
    subscriptions_->SetEnabled(visible);
}
