#include "flexio/ReceiverChannelEvent.h"

#include "flexio/FlexIOConfiguratorState.h"

bool IsReceiverChannelEvent(const FlexIOConnectionInfo* info) {
    return info == nullptr || info->channel == FlexIOConfiguratorState::kReceiverChannel;
}
