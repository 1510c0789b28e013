#include "platform/MessageRouter.h"

#include <atomic>
#include <utility>
#include <vector>

#include "platform/WaitAny.h"

namespace {
// A second waiter may reset the taken event before the first sees it, so every waiter also
// looks again after this long.
constexpr int kRecheckMs = 20;
}  // namespace

WindowHandle MessageRouter::Register(MessageTarget* target) {
    std::lock_guard lock(mutex_);
    const WindowHandle handle = nextHandle_++;
    windows_.emplace(handle, Window{target, 0});
    return handle;
}

void MessageRouter::Unregister(WindowHandle handle) {
    std::vector<std::unique_ptr<MessagePayload>> freed;  // destroyed after the lock is released
    {
        std::lock_guard lock(mutex_);
        if (windows_.erase(handle) == 0) return;
        ++unregisters_;
        for (Queued& queued : queue_) {
            if (queued.handle == handle) freed.push_back(std::move(queued.msg.payload));
        }
        std::erase_if(queue_, [handle](const Queued& queued) { return queued.handle == handle; });
    }
}

bool MessageRouter::IsWindow(WindowHandle handle) const {
    std::lock_guard lock(mutex_);
    return windows_.contains(handle);
}

bool MessageRouter::PostMessage(WindowHandle handle, WindowMessage msg) {
    bool queued = false;
    bool wasEmpty = false;
    size_t queuedNow = 0;
    DropObserver observer;
    {
        std::lock_guard lock(mutex_);
        const auto it = windows_.find(handle);
        if (it != windows_.end() && it->second.pending < kMaxPendingPerWindow) {
            ++it->second.pending;
            wasEmpty = queue_.empty();
            queue_.push_back({handle, std::move(msg)});
            queuedNow = queue_.size();
            queued = true;
        } else {
            ++dropped_;
            observer = dropObserver_;
        }
    }
    if (queued) {
        // One wake-up per batch: the owner drains everything queued behind the first post.
        if (wasEmpty) {
            // A batch open on this thread owes the wake-up and gives it when it closes.
            if (!WakeBatch::Take(this)) WakeOwner();
        } else if (queuedNow % kPostsPerHeldWake == 0) {
            // A long batch gives it on the way, so the owner drains as the posts come.
            WakeBatch::GiveNow(this);
        }
        return true;
    }
    msg.payload.reset();
    // Outside the lock: the observer may log, post or query the router.
    if (observer) observer(handle, msg.id);
    return false;
}

intptr_t MessageRouter::SendMessage(WindowHandle handle, WindowMessage msg) {
    MessageTarget* target = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto it = windows_.find(handle);
        if (it != windows_.end()) target = it->second.target;
    }
    return target ? target->OnWindowMessage(msg) : 0;
}

void MessageRouter::SetDropObserver(DropObserver observer) {
    std::lock_guard lock(mutex_);
    dropObserver_ = std::move(observer);
}

uint64_t MessageRouter::DroppedCount() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

size_t MessageRouter::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

size_t MessageRouter::PendingFor(WindowHandle handle) const {
    std::lock_guard lock(mutex_);
    const auto it = windows_.find(handle);
    return it != windows_.end() ? it->second.pending : 0;
}

bool MessageRouter::WaitUntilPendingBelow(WindowHandle handle, size_t limit, const Event& stop) {
    return WaitUntilPendingBelow(handle, limit, stop, stop);
}

bool MessageRouter::WaitUntilPendingBelow(WindowHandle handle, size_t limit, const Event& stop, const Event& cut) {
    for (;;) {
        // Reset before looking, so a drain that follows the look wakes the wait.
        taken_.Reset();
        if (PendingFor(handle) < limit) return true;
        // A held wake-up would leave the owner asleep and this wait without end.
        WakeBatch::GiveNow(this);
        const int woken = WaitAny({&stop, &cut, &taken_}, kRecheckMs).index;
        if (woken == 0 || woken == 1) return false;
    }
}

size_t MessageRouter::DeliverPending() {
    struct Taken {
        WindowHandle handle;
        MessageTarget* target;
        WindowMessage msg;
    };
    // Everything queued now is taken in one go, so a handler that posts to itself cannot keep
    // the drain going, and the lock is not taken again per message.
    std::vector<Taken> batch;
    uint64_t unregistersSeen = 0;
    {
        std::lock_guard lock(mutex_);
        batch.reserve(queue_.size());
        for (Queued& queued : queue_) {
            // Unregister removes a dead handle's messages, so every queued handle is live.
            Window& window = windows_.at(queued.handle);
            --window.pending;
            batch.push_back({queued.handle, window.target, std::move(queued.msg)});
        }
        queue_.clear();
        unregistersSeen = unregisters_;
    }
    if (!batch.empty()) taken_.Set();
    size_t delivered = 0;
    for (size_t i = 0; i < batch.size(); ++i) {
        // A handler unregistered a window: look the rest of the batch up again, so nothing reaches
        // a window that is gone.
        if (unregisters_ != unregistersSeen) {
            std::lock_guard lock(mutex_);
            unregistersSeen = unregisters_;
            for (size_t j = i; j < batch.size(); ++j) {
                const auto it = windows_.find(batch[j].handle);
                batch[j].target = it != windows_.end() ? it->second.target : nullptr;
            }
        }
        Taken& taken = batch[i];
        // Unlocked, so the handler may post, send or unregister; what it leaves of msg is freed here.
        if (taken.target != nullptr) {
            taken.target->OnWindowMessage(taken.msg);
            ++delivered;
        }
        taken.msg.payload.reset();
    }
    // The queue was emptied above, so a post made during delivery has woken the owner again.
    return delivered;
}

bool MessageRouter::PostMessage(WindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam,
                                std::unique_ptr<MessagePayload> payload) {
    return PostMessage(handle, WindowMessage{id, wParam, lParam, std::move(payload)});
}

intptr_t MessageRouter::SendMessage(WindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam,
                                    std::unique_ptr<MessagePayload> payload) {
    return SendMessage(handle, WindowMessage{id, wParam, lParam, std::move(payload)});
}
