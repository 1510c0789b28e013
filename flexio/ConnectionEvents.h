#pragma once
// Where a window registers to hear of every open, close and failure of an input or log
// (WM_FLEXIO_CONNECTION) and of every command sent (WM_FLEXIO_COMMAND_SENT).

#include "platform/MessageRouter.h"

class ConnectionEvents {
  public:
    virtual ~ConnectionEvents() = default;
    // Registering a window twice keeps one registration.
    virtual bool RegisterEventWindow(WindowHandle window) = 0;
    virtual void UnregisterEventWindow(WindowHandle window) = 0;
};
