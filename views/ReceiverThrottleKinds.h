#pragma once

#include <vector>

#include "views/MessageViewThrottle.h"

// The frame kinds every view throttles, "[PVT1B]", "[MEAS1B]" and "[CHNLSTATUS1B]", each with
// the reader of its header's time.
std::vector<MessageViewThrottle::Kind> ReceiverThrottleKinds();
