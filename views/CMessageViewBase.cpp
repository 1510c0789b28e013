#include "views/CMessageViewBase.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QPalette>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "flexio/FlexIOMessages.h"
#include "frameapi/MessageTabHost.h"
#include "frameapi/MessageViewMessages.h"
#include "views/ReceiverThrottleKinds.h"
#include "widgets/CDockingPaneWndTheme.h"

CMessageViewBase::CMessageViewBase(const ReceiverWindowServices& services, ReceiverModel& model,
                                   QWidget* owner)
    : QWidget(owner),
      services_(services),
      receiverModel_(model),
      handle_(services.router.Register(this)),
      subscriptions_(services.link, handle_),
      owner_(owner),
      throttle_(ReceiverThrottleKinds()),
      exceptionReport_(services.prompter),
      content_(new QWidget) {
    // The content keeps at least its minimum size; a smaller view scrolls it.
    QPalette white = content_->palette();
    white.setColor(QPalette::Window, Qt::white);
    content_->setPalette(white);
    content_->setAutoFillBackground(true);
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(content_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea);

    hide();
    receiverModel_.AddObserver(*this);
}

CMessageViewBase::~CMessageViewBase() {
    receiverModel_.RemoveObserver(*this);
    UnsubscribeAll();
    services_.events.UnregisterEventWindow(handle_);
    services_.router.Unregister(handle_);
}

bool CMessageViewBase::AddSubscription(const std::string& name) {
    names_.push_back(name);
    return services_.events.RegisterEventWindow(handle_);
}

void CMessageViewBase::SetViewFlags(int flags) {
    viewFlags_ = flags;
    if (FollowsInputs() != subscriptions_.IsEnabled()) subscriptions_.SetEnabled(FollowsInputs());
}

void CMessageViewBase::RecalcParentLayout() {
    updateGeometry();
    QWidget* frame = window();
    if (frame != this && frame->layout() != nullptr) frame->layout()->invalidate();
}

intptr_t CMessageViewBase::OnWindowMessage(WindowMessage& msg) {
    switch (msg.id) {
        case WM_FLEXIO_CONNECTION:
            return OnLinkEvent(msg.wParam, msg.lParam);
        case WM_SHOW_MESSAGE_VIEW:
            return OnShowMessageView(msg.wParam, msg.lParam);
        default:
            return 0;
    }
}

void CMessageViewBase::OnUpdate(const ReceiverUpdate&) {}

void CMessageViewBase::OnReceiverUpdate(const ReceiverUpdate& update) {
    if (!subscriptions_.HoldsInput(update.sourceId) || !Lists(update.name)) return;
    std::optional<FrameTime> decodedTime;
    if (update.message != nullptr)
        decodedTime = FrameTime{update.message->GetWeek(), int32_t(update.message->GetTowMs())};
    if (throttle_.ShouldDisplay(update.name, update.data, update.length, services_.link.IsPlaybackFileOpen(),
                                decodedTime)) {
        ++shownPackets_;
        OnUpdate(update);
    }
}

bool CMessageViewBase::Lists(std::string_view name) const {
    // As the I/O layer dispatches: "ALL" takes every packet, and a name listed twice is taken once.
    for (const std::string& listed : names_) {
        if (listed == name || listed == "ALL") return true;
    }
    return false;
}

intptr_t CMessageViewBase::OnLinkEvent(uintptr_t deviceId, intptr_t event) {
    // Times from a newly opened source say nothing about the ones seen before.
    if (event == FLEXIO_SERIAL_OPENED || event == FLEXIO_PLAYBACK_OPENED || event == FLEXIO_ETHERNET_OPENED) {
        throttle_.Reset();
    }
    subscriptions_.OnConnectionEvent(int(deviceId), int(event));
    return 0;
}

intptr_t CMessageViewBase::OnShowMessageView(uintptr_t, intptr_t lParam) {
    const bool show = lParam != 0;
    shown_ = show;
    subscriptions_.SetEnabled(FollowsInputs());
    if (MessageTabHost* host = FindTabHost()) host->ShowViewTab(show, title_, this);
    return 0;
}

void CMessageViewBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (parentWidget() != nullptr) SubscribeAll();
}

MessageTabHost* CMessageViewBase::FindTabHost() const {
    if (auto* host = dynamic_cast<MessageTabHost*>(parentWidget())) return host;
    return dynamic_cast<MessageTabHost*>(owner_.data());
}

CDockingPaneWnd& CMessageViewBase::DockingPanes() {
    if (dockingPanes_) return *dockingPanes_;
    // A plain child window in the content that the panes fill; it has no central widget.
    dockingSite_ = new QMainWindow(nullptr, Qt::Widget);
    dockingSite_->setObjectName(QStringLiteral("DockingSite"));
    dockingSite_->setDockNestingEnabled(true);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dockingSite_);
    dockingPanes_ = std::make_unique<CDockingPaneWnd>();
    dockingPanes_->InstallDockingPanes(dockingSite_, false);
    dockingPanes_->SetTheme(std::make_unique<CDockingPaneWndTheme>(true));
    dockingPanes_->SetDefaultPaneOptions(kDefaultPaneOptions);
    connect(dockingPanes_.get(), &CDockingPaneWnd::PaneNotification, this,
            &CMessageViewBase::OnDockingPaneNotify);
    return *dockingPanes_;
}

QWidget* CMessageViewBase::OnPaneWindowRequest(int) { return nullptr; }

void CMessageViewBase::OnPaneRefresh(int) {}

void CMessageViewBase::OnPaneContextMenu(int, const QPoint&) {}

void CMessageViewBase::AttachPaneWindows() {
    if (dockingPanes_) dockingPanes_->RequestPaneWindows();
}

void CMessageViewBase::OnDockingPaneNotify(CDockingPaneWnd::Notification* record) {
    const int paneId = dockingPanes_->GetPaneId(record->pane);
    switch (record->code) {
        case CDockingPaneWnd::kNotifyShowWindow:
            if (!dockingPanes_->HasWindow(paneId)) {
                if (QWidget* window = OnPaneWindowRequest(paneId))
                    dockingPanes_->AttachWindow(paneId, window);
            }
            break;
        case CDockingPaneWnd::kNotifyAction:
            // Panes keep their own places: none joins another's container.
            if (record->action == CDockingPaneWnd::kActionAttach) record->cancel = true;
            break;
        case CDockingPaneWnd::kNotifyRefresh:
            OnPaneRefresh(paneId);
            break;
        case CDockingPaneWnd::kNotifyContextMenu:
            OnPaneContextMenu(paneId, record->point);
            break;
        default:
            break;
    }
}
