#pragma once

#include <cstdint>

#include "platform/WindowMessage.h"

// What a window handle stands for. The handler may move msg.payload out to keep it;
// whatever it leaves is freed after the call.
class MessageTarget {
  public:
    virtual ~MessageTarget() = default;
    virtual intptr_t OnWindowMessage(WindowMessage& msg) = 0;
};
