/*
 * Implements the base message view. The constructor registers the view with the router, wraps its
 * white content widget in a frameless scroll area and starts observing the receiver model; the
 * destructor undoes those registrations. Packets from the model reach OnReceiverUpdate and must
 * pass three gates before the throttle decides whether OnUpdate sees them: the view must be taking
 * packets, its ids must list the message, and the packet's input must still be open. FollowState
 * switches state observation on or off whenever the mask or the packet-taking state changes.
 * DockingPanes builds the docking site lazily and routes pane notifications to the virtual pane
 * hooks.
 */
#include "views/CMessageViewBase.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QPalette>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "flexio/ReceiverInput.h"
#include "frameapi/MessageTabHost.h"
#include "frameapi/MessageViewMessages.h"
#include "message/MessageRegistry.h"
#include "views/ReceiverThrottleKinds.h"
#include "widgets/CDockingPaneWndTheme.h"

CMessageViewBase::CMessageViewBase(const ReceiverWindowServices& services, ReceiverModel& model,
                                   QWidget* owner)
    : QWidget(owner),
      services_(services),
      receiverModel_(model),
      handle_(services.router.Register(this)),
      sender_(services.link, handle_, ReceiverSubscriptions::kSerialSource | ReceiverSubscriptions::kNetworkSource),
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

    // The view starts hidden until the tab host shows it. It observes the model from here on, but
    // OnReceiverUpdate drops packets until the view follows or has been made visible in a parent.
    hide();
    receiverModel_.AddObserver(*this);
}

CMessageViewBase::~CMessageViewBase() {
    // Detaches from the model in the reverse of the order it attached, then releases its router
    // window.
    receiverModel_.RemoveStateObserver(*this);
    receiverModel_.RemoveObserver(*this);
    services_.router.Unregister(handle_);
}

bool CMessageViewBase::AddSubscription(const std::string& name) {
    const MessageId id = MessageRegistry::IdOf(name);
    // Only "ALL" or a name the registry knows is accepted. For example, an unknown name gives
    // kUnknown, returns false and is not recorded.
    if (name != "ALL" && id == MessageId::kUnknown) return false;
    // Every accepted name is kept here, repeats included, for GetSubscriptions. Only ids_ skips
    // duplicates, through Lists.
    names_.push_back(name);
    if (name == "ALL") {
        takesAll_ = true;
    } else if (!Lists(id)) {
        ids_.push_back(id);
    }
    return true;
}

void CMessageViewBase::SetViewFlags(int flags) {
    viewFlags_ = flags;
    // Only a change in the derived following state is acted on. Setting kViewFlagAlwaysSubscribed
    // on a hidden view makes Follows() true and starts following; setting it on a shown view
    // changes nothing.
    if (Follows() != following_) SetFollowing(Follows());
}

void CMessageViewBase::SetFollowing(bool following) {
    following_ = following;
    // Ending following also clears the visibility flag, so TakesPackets turns false and packets
    // stop. Starting to follow leaves that flag as it was.
    if (!following) takenSinceVisible_ = false;
    // Re-evaluated here because TakesPackets may just have changed.
    FollowState();
    // The packets of the inputs opened before the view took them come at once.
    if (following) receiverModel_.FollowOpenInputs();
}

void CMessageViewBase::RecalcParentLayout() {
    updateGeometry();
    QWidget* frame = window();
    // Invalidating the top-level window's layout makes it take the new size hint. Nothing more is
    // done when the view is its own window or that window has no layout.
    if (frame != this && frame->layout() != nullptr) frame->layout()->invalidate();
}

intptr_t CMessageViewBase::OnWindowMessage(WindowMessage& msg) {
    switch (msg.id) {
        case WM_SHOW_MESSAGE_VIEW:
            // This is the only message handled; any other id returns 0.
            return OnShowMessageView(msg.wParam, msg.lParam);
        default:
            return 0;
    }
}

void CMessageViewBase::OnUpdate(const ReceiverUpdate&) {}

void CMessageViewBase::SetStateMask(ReceiverStateMask mask) {
    stateMask_ = mask;
    FollowState();
}

void CMessageViewBase::FollowState() {
    // State is observed only when a mask is set and packets are taken. A mask alone does nothing
    // while the view is hidden and not kept by its flags.
    const bool observe = stateMask_ != ReceiverStateChange::kNone && TakesPackets();
    // The flag makes the add and the remove happen once per transition, so the model never gets
    // this observer twice.
    if (observe == observingState_) return;
    observingState_ = observe;
    if (observe)
        receiverModel_.AddStateObserver(*this);
    else
        receiverModel_.RemoveStateObserver(*this);
}

void CMessageViewBase::OnStateUpdate(const ReceiverState&, const ReceiverEpochReport&) {}

void CMessageViewBase::OnReceiverEpoch(const ReceiverState& state, const ReceiverEpochReport& report) {
    // An epoch whose changes share no bit with stateMask_ is dropped.
    if ((report.changes & stateMask_) != 0) OnStateUpdate(state, report);
}

void CMessageViewBase::OnReceiverUpdate(const ReceiverUpdate& update) {
    // Only what the open inputs give: a packet of an input closed since is old news.
    if (!TakesPackets() || !Lists(update.id) || !IsOpenInput(services_.link, update.sourceId)) return;
    // The throttle gets a frame time only for a decoded packet; raw packets go in without one.
    std::optional<FrameTime> decodedTime;
    if (update.message != nullptr)
        decodedTime = FrameTime{update.message->GetWeek(), int32_t(update.message->GetTowMs())};
    if (throttle_.ShouldDisplay(update.name, update.data, update.length, services_.link.IsPlaybackFileOpen(),
                                decodedTime)) {
        // Counts only the packets the throttle lets through to OnUpdate.
        ++shownPackets_;
        OnUpdate(update);
    }
}

bool CMessageViewBase::Lists(MessageId id) const {
    // "ALL" takes every packet, and an id listed twice is taken once.
    return takesAll_ || std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

void CMessageViewBase::OnInputOpened() {
    // Times from a newly opened source say nothing about the ones seen before.
    throttle_.Reset();
}

intptr_t CMessageViewBase::OnShowMessageView(uintptr_t, intptr_t lParam) {
    // A nonzero lParam shows the tab and zero hides it. Following is then recomputed from shown_,
    // and the always-subscribed flag can keep it on.
    const bool show = lParam != 0;
    shown_ = show;
    SetFollowing(Follows());
    // The host is the parent when the view is docked in it, otherwise the owner. The QPointer
    // becomes null once the owner is gone, and with no host only the follow state changes.
    if (MessageTabHost* host = FindTabHost()) host->ShowViewTab(show, title_, this);
    return 0;
}

void CMessageViewBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show with no parent is ignored; only a show inside a parent starts taking packets.
    if (parentWidget() == nullptr) return;
    takenSinceVisible_ = true;
    FollowState();
    receiverModel_.FollowOpenInputs();
}

MessageTabHost* CMessageViewBase::FindTabHost() const {
    if (auto* host = dynamic_cast<MessageTabHost*>(parentWidget())) return host;
    return dynamic_cast<MessageTabHost*>(owner_.data());
}

CDockingPaneWnd& CMessageViewBase::DockingPanes() {
    // Built once; every later call returns the same site.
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
    // The kit's pane notifications come back through OnDockingPaneNotify, which calls the virtual
    // pane hooks.
    connect(dockingPanes_.get(), &CDockingPaneWnd::PaneNotification, this,
            &CMessageViewBase::OnDockingPaneNotify);
    return *dockingPanes_;
}

QWidget* CMessageViewBase::OnPaneWindowRequest(int) { return nullptr; }

void CMessageViewBase::OnPaneRefresh(int) {}

void CMessageViewBase::OnPaneContextMenu(int, const QPoint&) {}

void CMessageViewBase::AttachPaneWindows() {
    // Does nothing before DockingPanes has been called.
    if (dockingPanes_) dockingPanes_->RequestPaneWindows();
}

void CMessageViewBase::OnDockingPaneNotify(CDockingPaneWnd::Notification* record) {
    const int paneId = dockingPanes_->GetPaneId(record->pane);
    switch (record->code) {
        case CDockingPaneWnd::kNotifyShowWindow:
            // A window is requested only for a pane that has none, so a pane keeps the window it
            // was given. A null reply leaves the pane empty, and it is asked again at its next
            // show.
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
