#pragma once

#include <vector>

#include "views/MessageViewThrottle.h"

// The frame kinds every view throttles, "[PVT1B]", "[MEAS1B]" and "[CHNLSTATUS1B]", each read
// through its message class: a frame that class cannot decode is not shown.
std::vector<MessageViewThrottle::Kind> ReceiverThrottleKinds();
