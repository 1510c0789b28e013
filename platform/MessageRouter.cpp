#include "platform/MessageRouter.h"

#include <atomic>
#include <utility>
#include <vector>

namespace {
std::atomic<MessageRouter*> instance{nullptr};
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
    DropObserver observer;
    {
        std::lock_guard lock(mutex_);
        const auto it = windows_.find(handle);
        if (it != windows_.end() && it->second.pending < kMaxPendingPerWindow) {
            ++it->second.pending;
            wasEmpty = queue_.empty();
            queue_.push_back({nextSequence_++, handle, std::move(msg)});
            queued = true;
        } else {
            ++dropped_;
            observer = dropObserver_;
        }
    }
    if (queued) {
        // One wake-up per batch: the owner drains everything queued behind the first post.
        if (wasEmpty) WakeOwner();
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

void MessageRouter::SetInstance(MessageRouter* router) { instance = router; }

MessageRouter* MessageRouter::Instance() { return instance; }

size_t MessageRouter::DeliverPending() {
    uint64_t end = 0;
    {
        std::lock_guard lock(mutex_);
        end = nextSequence_;
    }
    size_t delivered = 0;
    for (;;) {
        MessageTarget* target = nullptr;
        WindowMessage msg;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() || queue_.front().sequence >= end) break;
            // Looked up now, not at post time; Unregister has already removed a dead handle's messages.
            Window& window = windows_.at(queue_.front().handle);
            --window.pending;
            target = window.target;
            msg = std::move(queue_.front().msg);
            queue_.pop_front();
        }
        // Unlocked, so the handler may post, send or unregister; what it leaves of msg is freed here.
        target->OnWindowMessage(msg);
        ++delivered;
    }
    // Posts made during the drain found the queue busy and woke no one.
    bool left = false;
    {
        std::lock_guard lock(mutex_);
        left = !queue_.empty();
    }
    if (left) WakeOwner();
    return delivered;
}

bool PostMessage(WindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam,
                 std::unique_ptr<MessagePayload> payload) {
    MessageRouter* router = MessageRouter::Instance();
    return router && router->PostMessage(handle, WindowMessage{id, wParam, lParam, std::move(payload)});
}

intptr_t SendMessage(WindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam,
                     std::unique_ptr<MessagePayload> payload) {
    MessageRouter* router = MessageRouter::Instance();
    return router ? router->SendMessage(handle, WindowMessage{id, wParam, lParam, std::move(payload)}) : 0;
}
