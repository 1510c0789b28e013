#pragma once
// Whether a connection event concerns the receiver's channel, for windows that know the channel
// only through their roles. An event without its payload counts as the receiver's.

#include "flexio/FlexIOMessages.h"

bool IsReceiverChannelEvent(const FlexIOConnectionInfo* info);
