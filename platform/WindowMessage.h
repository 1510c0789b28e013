#pragma once

#include <cstdint>
#include <memory>

#include "platform/MessagePayload.h"

// A window message with the Windows parameters, plus an owned payload in place of a pointer in lParam.
struct WindowMessage {
    uint32_t id = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::unique_ptr<MessagePayload> payload;
};
