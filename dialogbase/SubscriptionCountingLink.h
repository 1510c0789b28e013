#pragma once
// A receiver link that counts the subscriptions that took, so that a dialog can tell whether a
// keyword it just added is subscribed anywhere. Everything else goes to the link as it is.

#include "flexio/ForwardingReceiverLink.h"

class SubscriptionCountingLink final : public ForwardingReceiverLink {
  public:
    explicit SubscriptionCountingLink(ReceiverLink& link) : ForwardingReceiverLink(link) {}

    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override;

    // Subscriptions that succeeded since construction.
    long SucceededCount() const { return succeeded_; }

  private:
    long succeeded_ = 0;
};
