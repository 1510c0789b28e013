#include "dialogbase/SubscriptionCountingLink.h"

bool SubscriptionCountingLink::SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    const bool subscribed = ForwardingReceiverLink::SubscribeWindow(deviceId, name, window);
    if (subscribed) ++succeeded_;
    return subscribed;
}
