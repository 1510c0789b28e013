#pragma once
// Asks the receiver something once per link while there is a reason to: each command goes out when
// a receiver is connected and its condition holds, at most once until the link is lost or closed.
// Check() looks again after a condition may have changed; a link that comes up is looked at by
// itself. A send that no input took is tried again at the next look. UI thread only.

#include <functional>
#include <string>
#include <vector>

#include "connection/ConnectionSession.h"
#include "flexio/ReceiverLink.h"
#include "flexio/ReceiverSubscriptions.h"

class OncePerLinkRequest final : private ConnectionSessionObserver {
  public:
    struct Request {
        std::string command;  // with its line end
        std::function<bool()> wanted;
    };

    // connection and link outlive this object.
    OncePerLinkRequest(ConnectionSession& connection, ReceiverLink& link, std::vector<Request> requests);
    ~OncePerLinkRequest() override;
    OncePerLinkRequest(const OncePerLinkRequest&) = delete;
    OncePerLinkRequest& operator=(const OncePerLinkRequest&) = delete;

    void Check();

  private:
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override;
    void SendWanted();

    ConnectionSession& connection_;
    std::vector<Request> requests_;
    std::vector<bool> sent_;  // on this link, by request
    // Sends on the receiver's port and network input, whichever are open.
    ReceiverSubscriptions sender_;
};
