#pragma once

#include <string>

#include "platform/MessageRouter.h"

// One window's subscription to the packets of one name (or "ALL") from one input device.
struct CQZTFlexIOCallBackSubscriber {
    std::string name;
    WindowHandle window = kNoWindow;
    int deviceId = -1;
    int kind = 0;
};
