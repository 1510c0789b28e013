#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flexio/ReceiverSubscriptions.h"
#include "frameapi/TabbedView.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverWindowServices.h"
#include "platform/MessageRouter.h"
#include "views/MessageViewThrottle.h"
#include "widgets/CDockingPaneWnd.h"
#include "widgets/RunTimeExceptionReport.h"

class MessageTabHost;
class QMainWindow;
class QShowEvent;

// Base of every docked message view: takes the packets of its message ids that the receiver
// model publishes (the model's feed follows the open inputs) while the view is shown, throttles
// them and hands them to OnUpdate, and shows or hides the view's tab. A view that draws from the
// receiver state instead sets the mask of the parts it draws (SetStateMask): while it is shown it
// observes the model's state and gets OnStateUpdate once per receiver epoch that set one of them. A view's
// controls go into Content(), which scrolls when the view is smaller than the content's minimum size; a view
// with panes gets its docking site there instead (DockingPanes). views/README.md says how a view is built.
//
// The view is a window of the router for as long as it lives; its services outlive it.
class CMessageViewBase : public QWidget,
                         public TabbedView,
                         private ReceiverObserver,
                         private ReceiverStateObserver {
    Q_OBJECT

  public:
    // String 61230: the id of a view that was never given one.
    static constexpr int kUndefinedViewId = 61230;
    // Every view pane: no close and no auto-hide button, option 4 as the kit takes it.
    static constexpr int kDefaultPaneOptions = CDockingPaneWnd::kPaneNoCloseable |
                                               CDockingPaneWnd::kPaneNoHideable |
                                               CDockingPaneWnd::kPaneNoFloatable;

    // owner is the tab host; the view starts as its hidden child. The prompter of the services asks
    // the boxes of the view and its panes. The model outlives the view.
    CMessageViewBase(const ReceiverWindowServices& services, ReceiverModel& model, QWidget* owner);
    ~CMessageViewBase() override;

    WindowHandle GetWindowHandle() const { return handle_; }

    // Takes the message id of a name the registry lists ("[PVT1B]", "[OK]"), or every packet
    // ("ALL"); its packets come from the model while the view is shown. False for a name the
    // registry does not list.
    bool AddSubscription(const std::string& name);
    const std::vector<std::string>& GetSubscriptions() const { return names_; }

    // The text (with its CR LF) on the receiver's serial channel and the network input, each
    // when open; true when any took it.
    bool SendCommand(const std::string& text) { return sender_.SendCommand(text); }

    QWidget* ViewWidget() override { return this; }
    void SetTitle(const QString& title) override { title_ = title; }
    QString GetTitle() const override { return title_; }
    void SetViewId(int id) override { viewId_ = id; }
    int GetViewId() const override { return viewId_ != 0 ? viewId_ : kUndefinedViewId; }
    int GetTabParam() const override { return tabParam_; }
    // TabbedView::kViewFlagAlwaysSubscribed and kViewFlagListed; other bits go to the tab host as they are.
    int GetViewFlags() const override { return viewFlags_; }
    // True while the view is shown as a tab.
    bool IsViewShown() const { return shown_; }

    virtual void RecalcParentLayout();
    void OnTabActivated() override {}
    void OnTabDeactivated() override {}

    // Which frames of each throttled kind were let through last.
    const MessageViewThrottle& Throttle() const { return throttle_; }
    // Packets handed to OnUpdate so far.
    uint64_t GetShownPacketCount() const { return shownPackets_; }
    // Whether the view observes the receiver state now: it has a mask and takes its packets.
    bool ObservesState() const { return observingState_; }

    // The view's docking site, made on first use; null until then.
    CDockingPaneWnd* GetDockingPanes() const { return dockingPanes_.get(); }

    intptr_t OnWindowMessage(WindowMessage& msg) override;

  protected:
    // An admitted packet, borrowed for the call.
    virtual void OnUpdate(const ReceiverUpdate& update);
    // The parts of the receiver state the view draws from (ReceiverStateChange bits); none by default.
    void SetStateMask(ReceiverStateMask mask);
    // An epoch's report (or a packet's outside the receiver's cycle) that set a part of the mask,
    // with the state to draw from; borrowed for the call. It never blocks: mark and repaint.
    virtual void OnStateUpdate(const ReceiverState& state, const ReceiverEpochReport& report);
    // The receiver state as the model holds it now, for a view that draws as it is first shown.
    const ReceiverState& CurrentState() const { return receiverModel_.State(); }

    // The docking site embedded in the view's content, made on the first call: the view-style
    // theme, default options 7 or-ed into every pane, no attaching of a pane to another's
    // container. Panes ask for their windows through OnPaneWindowRequest, and a refresh click
    // reaches OnPaneRefresh.
    CDockingPaneWnd& DockingPanes();
    // A pane has no window yet; return the window to attach, or null to leave it empty.
    virtual QWidget* OnPaneWindowRequest(int paneId);
    // The refresh button of the pane was clicked.
    virtual void OnPaneRefresh(int paneId);
    // A context menu was asked for on the pane (its caption's menu button), at a screen point.
    virtual void OnPaneContextMenu(int paneId, const QPoint& screenPoint);
    // Asks every pane without a window for it; call after creating the panes.
    void AttachPaneWindows();

    intptr_t OnShowMessageView(uintptr_t wParam, intptr_t lParam);

    // Bit 0 keeps the view taking its packets while it is hidden.
    void SetViewFlags(int flags);
    const ReceiverWindowServices& Services() const { return services_; }
    ReceiverLink& Link() const { return services_.link; }
    // The view's own report of the first run-time exception its update code catches.
    RunTimeExceptionReport& ExceptionReport() { return exceptionReport_; }

    // Where a view puts its controls; white, inside the view's scroll area.
    QWidget* Content() const { return content_; }

    void showEvent(QShowEvent* event) override;

  private:
    void OnReceiverUpdate(const ReceiverUpdate& update) override;
    void OnInputOpened() override;
    void OnReceiverEpoch(const ReceiverState& state, const ReceiverEpochReport& report) override;
    // Observes the model's state while the view has a mask and takes its packets, and only then.
    void FollowState();
    bool Lists(MessageId id) const;
    MessageTabHost* FindTabHost() const;
    bool Follows() const { return shown_ || (viewFlags_ & kViewFlagAlwaysSubscribed) != 0; }
    // Following drops packets only as it ends.
    void SetFollowing(bool following);
    bool TakesPackets() const { return following_ || takenSinceVisible_; }
    void OnDockingPaneNotify(CDockingPaneWnd::Notification* record);

    const ReceiverWindowServices services_;
    ReceiverModel& receiverModel_;
    const WindowHandle handle_;
    // Sends only: the view subscribes nothing on the I/O layer.
    ReceiverSubscriptions sender_;
    std::vector<std::string> names_;
    std::vector<MessageId> ids_;
    bool takesAll_ = false;
    // Shown as a tab, or kept by flag bit 0.
    bool following_ = false;
    // Made visible in a parent: packets come until following ends, tab or no tab.
    bool takenSinceVisible_ = false;
    ReceiverStateMask stateMask_ = ReceiverStateChange::kNone;
    bool observingState_ = false;
    QString title_;
    int viewId_ = 0;
    QPointer<QWidget> owner_;
    bool shown_ = false;
    int tabParam_ = 1;
    int viewFlags_ = 2;
    MessageViewThrottle throttle_;
    uint64_t shownPackets_ = 0;
    RunTimeExceptionReport exceptionReport_;
    QWidget* content_;
    QMainWindow* dockingSite_ = nullptr;
    std::unique_ptr<CDockingPaneWnd> dockingPanes_;
};
