/*
 * Connects a session owned by the program to the receiver. The constructor registers with the
 * router to get the handle its sender sends under, and subscribes to the model's state updates.
 * Each send first makes the model follow every open input. Each update whose name is listed goes
 * to the reply handler, and every update does while every packet is taken.
 */
#include "receiversetup/SessionReceiverLink.h"

#include <algorithm>
#include <utility>

SessionReceiverLink::SessionReceiverLink(const ReceiverWindowServices& services,
                                         std::vector<std::string_view> names, ReplyHandler onReply)
    : model_(services.model),
      router_(services.router),
      link_(services.link),
      handle_(router_.Register(this)),
      sender_(link_, handle_, ReceiverSubscriptions::kSerialSource | ReceiverSubscriptions::kNetworkSource),
      names_(std::move(names)),
      onReply_(std::move(onReply)) {
    model_.AddStateObserver(*this);
}

// Undoes the constructor in reverse order: the observer is removed before the handle is released.
SessionReceiverLink::~SessionReceiverLink() {
    model_.RemoveStateObserver(*this);
    router_.Unregister(handle_);
}

bool SessionReceiverLink::SendCommand(const std::string& text) {
    // Replies to what goes out now come from every input open now.
    model_.FollowOpenInputs();
    return sender_.SendCommand(text, ReceiverSubscriptions::SendResult::kLastSend);
}

bool SessionReceiverLink::SendBytes(const std::string& bytes) {
    model_.FollowOpenInputs();
    return sender_.SendBytes(bytes.data(), int(bytes.size()), ReceiverSubscriptions::SendResult::kLastSend);
}

void SessionReceiverLink::OnReceiverState(const ReceiverState&, ReceiverStateMask,
                                          const ReceiverUpdate& packet) {
    if (!every_ && std::find(names_.begin(), names_.end(), packet.name) == names_.end()) return;
    onReply_(std::string(packet.name), std::string(packet.Bytes()));
}
