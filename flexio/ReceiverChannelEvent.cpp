#include "flexio/ReceiverChannelEvent.h"

#include "flexio/CQZTFlexIOConfigurator.h"

bool IsReceiverChannelEvent(const FlexIOConnectionInfo* info) {
    return info == nullptr || info->channel == CQZTFlexIOConfigurator::kReceiverChannel;
}
