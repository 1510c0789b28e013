#include "platform/QueueMessageRouter.h"

#include "platform/Deadline.h"

size_t QueueMessageRouter::Drain() { return DeliverPending(); }

bool QueueMessageRouter::WaitForMessages(int timeoutMs) {
    // The event only says "something was posted"; the queue itself decides, since a Drain or an
    // Unregister may have emptied it since.
    const Deadline deadline(timeoutMs);
    for (;;) {
        if (PendingCount() > 0) return true;
        if (!posted_.Wait(deadline.RemainingMs())) return PendingCount() > 0;
    }
}

void QueueMessageRouter::WakeOwner() {
    const size_t pending = PendingCount();
    size_t most = mostPendingAtWake_;
    while (pending > most && !mostPendingAtWake_.compare_exchange_weak(most, pending)) {
    }
    posted_.Set();
}
