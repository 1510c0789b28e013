#pragma once
// What a session owned by the program uses of the receiver: sends on the receiver's port and the
// network input, whichever are open, and the replies of the names it lists (every packet while it
// takes them all), handed over whole as the receiver model takes them. UI thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "flexio/ReceiverSubscriptions.h"
#include "model/ReceiverWindowServices.h"
#include "platform/MessageTarget.h"

class SessionReceiverLink final : public MessageTarget, private ReceiverStateObserver {
  public:
    // A reply's name and its whole line or frame as received.
    using ReplyHandler = std::function<void(const std::string& name, const std::string& bytes)>;

    // The services outlive the link.
    SessionReceiverLink(const ReceiverWindowServices& services, std::vector<std::string_view> names,
                        ReplyHandler onReply);
    ~SessionReceiverLink() override;
    SessionReceiverLink(const SessionReceiverLink&) = delete;
    SessionReceiverLink& operator=(const SessionReceiverLink&) = delete;

    void SetTakeEveryPacket(bool every) { every_ = every; }
    bool TakesEveryPacket() const { return every_; }

    // False when nothing could be sent. The caller supplies the line end.
    bool SendCommand(const std::string& text);
    bool SendBytes(const std::string& bytes);
    bool IsNetworkOpen() const { return link_.IsEthernetInputOpen(); }

    intptr_t OnWindowMessage(WindowMessage&) override { return 0; }

  private:
    void OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                         const ReceiverUpdate& packet) override;

    ReceiverModel& model_;
    MessageRouter& router_;
    ReceiverLink& link_;
    const WindowHandle handle_;
    ReceiverSubscriptions sender_;
    const std::vector<std::string_view> names_;
    const ReplyHandler onReply_;
    bool every_ = false;
};
