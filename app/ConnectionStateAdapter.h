#pragma once

#include "platform/MessageRouter.h"
#include "platform/MessageTarget.h"
#include "shell/AppState.h"

struct FlexIOConnectionInfo;

// Keeps the application state's receiver link, log and playback in step with the I/O layer's
// connection events (WM_FLEXIO_CONNECTION): the receiver's serial channel or the network input
// opening makes the port active, closing or failing makes it inactive (its name in the title is
// the connection session's to give and take back); the receiver's log closing or failing ends the
// logging; playback opening plays, and closing, ending or failing stops. Events of the other
// serial and log channels change nothing; an event without its payload is taken as the receiver
// channel's.
//
// A window of the router for as long as it lives; register GetWindowHandle() as an event window
// of the configurator.
class ConnectionStateAdapter final : public MessageTarget {
  public:
    ConnectionStateAdapter(MessageRouter& router, AppState& state);
    ~ConnectionStateAdapter() override;
    ConnectionStateAdapter(const ConnectionStateAdapter&) = delete;
    ConnectionStateAdapter& operator=(const ConnectionStateAdapter&) = delete;

    WindowHandle GetWindowHandle() const { return handle_; }

    // info null: no payload came with the event.
    void OnConnectionEvent(int event, const FlexIOConnectionInfo* info);

    intptr_t OnWindowMessage(WindowMessage& msg) override;

  private:
    void ReceiverLinkOpened(AppState::LinkKind kind);
    void ReceiverLinkEnded();

    AppState& state_;
    MessageRouter& router_;
    const WindowHandle handle_;
};
