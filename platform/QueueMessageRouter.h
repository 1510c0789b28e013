#pragma once

#include <cstddef>

#include "platform/Event.h"
#include "platform/MessageRouter.h"

// The router for headless code and tests: posts queue up until the owning thread calls Drain.
class QueueMessageRouter final : public MessageRouter {
  public:
    size_t Drain();  // delivers on the calling thread what is pending now; returns how many
    bool WaitForMessages(int timeoutMs);  // true once something is pending; -1 waits forever

  private:
    void WakeOwner() override;
    Event posted_{EventReset::Auto};
};
