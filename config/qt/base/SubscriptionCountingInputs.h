#pragma once
// The configurator's receiver inputs, counting the subscriptions that took, so that a dialog can
// tell whether a keyword it just added is subscribed anywhere.

#include "flexio/ConfiguratorReceiverInputs.h"

class SubscriptionCountingInputs : public ConfiguratorReceiverInputs {
  public:
    using ConfiguratorReceiverInputs::ConfiguratorReceiverInputs;

    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override;
    // Subscriptions that succeeded since construction.
    long SucceededCount() const { return succeeded_; }

  private:
    long succeeded_ = 0;
};
