#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/ReceiverSubscriptions.h"
#include "platform/MessageRouter.h"
#include "platform/MessageTarget.h"
#include "views/MessageViewThrottle.h"
#include "views/RunTimeExceptionReport.h"

class CQZTFlexIOConfigurator;
class MessageTabHost;
class QShowEvent;

// Base of every docked message view: subscribes the view's window to its message names on the
// open receiver sources, throttles and hands packets to OnPacket, follows connection events and
// shows or hides the view's tab. A view's controls go into Content(), which scrolls when the
// view is smaller than the content's minimum size.
//
// The view is a window of the process-wide router for as long as it lives; the configurator
// must outlive it.
class CMessageViewBase : public QWidget, public MessageTarget {
    Q_OBJECT

  public:
    // String 61230: the id of a view that was never given one.
    static constexpr int kUndefinedViewId = 61230;

    // owner is the tab host; the view starts as its hidden child. configurator null means the
    // process-wide one.
    explicit CMessageViewBase(QWidget* owner, CQZTFlexIOConfigurator* configurator = nullptr);
    ~CMessageViewBase() override;

    WindowHandle GetWindowHandle() const { return handle_; }

    // Lists a name ("[PVT1B]", "[OK]", "ALL") and registers the view for connection events;
    // subscribing waits until the view is shown or a source opens.
    bool AddSubscription(const std::string& name);
    const std::vector<std::string>& GetSubscriptions() const { return subscriptions_.Names(); }
    // Every listed name on every open source: the receiver's serial channel, the playback file,
    // the network input.
    void SubscribeAll() { subscriptions_.SubscribeAll(); }
    void UnsubscribeAll() { subscriptions_.UnsubscribeAll(); }

    // The text (with its CR LF) on the receiver's serial channel and the network input, each
    // when open; true when any took it.
    bool SendCommand(const std::string& text) { return subscriptions_.SendCommand(text); }

    void SetTitle(const QString& title) { title_ = title; }
    QString GetTitle() const { return title_; }
    void SetViewId(int id) { viewId_ = id; }
    int GetViewId() const { return viewId_ != 0 ? viewId_ : kUndefinedViewId; }
    int GetTabParam() const { return tabParam_; }
    // Bit 0: follows connection events while hidden; bit 1: listed in the "Views" pane.
    int GetViewFlags() const { return viewFlags_; }
    // True while the view is shown as a tab.
    bool IsViewShown() const { return shown_; }

    virtual void RecalcParentLayout();
    virtual void OnTabActivated() {}
    virtual void OnTabDeactivated() {}

    intptr_t OnWindowMessage(WindowMessage& msg) override;

  protected:
    // An admitted packet, borrowed for the call.
    virtual void OnPacket(CQZTFlexIOPacket* packet);

    intptr_t OnPacketMessage(WindowMessage& msg);
    intptr_t OnLinkEvent(uintptr_t deviceId, intptr_t event);
    intptr_t OnShowMessageView(uintptr_t wParam, intptr_t lParam);

    // Bit 0 keeps the view's subscriptions, and their following of the inputs, while it is hidden.
    void SetViewFlags(int flags);
    CQZTFlexIOConfigurator* Configurator() const { return configurator_; }
    const MessageViewThrottle& Throttle() const { return throttle_; }
    // The view's own report of the first run-time exception its update code catches.
    RunTimeExceptionReport& ExceptionReport() { return exceptionReport_; }

    // Where a view puts its controls; white, inside the view's scroll area.
    QWidget* Content() const { return content_; }

    void showEvent(QShowEvent* event) override;

  private:
    MessageTabHost* FindTabHost() const;
    bool FollowsInputs() const { return shown_ || (viewFlags_ & 1) != 0; }

    CQZTFlexIOConfigurator* configurator_;
    MessageRouter* router_;
    WindowHandle handle_;
    ReceiverSubscriptions subscriptions_;
    QString title_;
    int viewId_ = 0;
    QPointer<QWidget> owner_;
    bool shown_ = false;
    int tabParam_ = 1;
    int viewFlags_ = 2;
    MessageViewThrottle throttle_;
    RunTimeExceptionReport exceptionReport_;
    QWidget* content_;
};
