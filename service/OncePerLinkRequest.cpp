#include "service/OncePerLinkRequest.h"

#include <utility>

OncePerLinkRequest::OncePerLinkRequest(ConnectionSession& connection, ReceiverLink& link,
                                       std::vector<Request> requests)
    : connection_(connection),
      requests_(std::move(requests)),
      sent_(requests_.size(), false),
      sender_(link, connection.GetWindowHandle()) {
    connection_.AddObserver(this);
}

OncePerLinkRequest::~OncePerLinkRequest() { connection_.RemoveObserver(this); }

void OncePerLinkRequest::Check() {
    if (connection_.IsConnected()) SendWanted();
}

void OncePerLinkRequest::SendWanted() {
    for (size_t i = 0; i < requests_.size(); ++i) {
        if (sent_[i] || !requests_[i].wanted()) continue;
        sent_[i] = sender_.SendCommand(requests_[i].command);
    }
}

void OncePerLinkRequest::ConnectionChanged(const ConnectionState& state, ConnectionChange change) {
    if (change == ConnectionChange::kLinkLost ||
        (change == ConnectionChange::kPhase && state.phase == ConnectionPhase::kDisconnected)) {
        sent_.assign(sent_.size(), false);
    } else if (change == ConnectionChange::kPhase && state.phase == ConnectionPhase::kConnected) {
        SendWanted();
    }
}
