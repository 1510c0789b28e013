#include "config/qt/base/SubscriptionCountingInputs.h"

bool SubscriptionCountingInputs::SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    const bool subscribed = ConfiguratorReceiverInputs::SubscribeWindow(deviceId, name, window);
    if (subscribed) ++succeeded_;
    return subscribed;
}
