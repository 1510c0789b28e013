#pragma once

#include <atomic>
#include <cstddef>

#include "platform/Event.h"
#include "platform/MessageRouter.h"

// The router for headless code and tests: posts queue up until the owning thread calls Drain.
class QueueMessageRouter final : public MessageRouter {
  public:
    size_t Drain();  // delivers on the calling thread what is pending now; returns how many
    bool WaitForMessages(int timeoutMs);  // true once something is pending; -1 waits forever
    // The most messages that were queued when a posting thread woke the owner: how far a held
    // wake-up let the owner's backlog grow before it was told.
    size_t MostPendingAtWake() const { return mostPendingAtWake_; }

  private:
    void WakeOwner() override;
    Event posted_{EventReset::Auto};
    std::atomic<size_t> mostPendingAtWake_{0};
};
