#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/Event.h"
#include "platform/MessageTarget.h"
#include "platform/WakeHold.h"
#include "platform/WindowMessage.h"

using WindowHandle = int;
inline constexpr WindowHandle kNoWindow = 0;

// Windows-style window messages: targets register for an integer handle; posts queue from any thread
// and are delivered on the owning (UI) thread. Register, Unregister, SendMessage and delivery belong to
// the owning thread; PostMessage, IsWindow and the counters are safe from any thread.
class MessageRouter {
  public:
    static constexpr size_t kMaxPendingPerWindow = 10000;
    // An open WakeBatch holds the owner's wake-up for at most this many queued messages.
    static constexpr size_t kPostsPerHeldWake = 256;
    using DropObserver = std::function<void(WindowHandle, uint32_t msgId)>;

    MessageRouter() = default;
    virtual ~MessageRouter() = default;
    MessageRouter(const MessageRouter&) = delete;
    MessageRouter& operator=(const MessageRouter&) = delete;

    // Handles only grow, so a stale handle can never reach a newer window.
    WindowHandle Register(MessageTarget* target);
    void Unregister(WindowHandle handle);  // frees that handle's pending payloads
    bool IsWindow(WindowHandle handle) const;

    // Never blocks. False when the handle is dead or its queue is full: the payload is freed,
    // the drop counted and reported to the observer.
    bool PostMessage(WindowHandle handle, WindowMessage msg);
    intptr_t SendMessage(WindowHandle handle, WindowMessage msg);  // direct call; 0 for a dead handle
    bool PostMessage(WindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam,
                     std::unique_ptr<MessagePayload> payload = nullptr);
    intptr_t SendMessage(WindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam,
                         std::unique_ptr<MessagePayload> payload = nullptr);

    void SetDropObserver(DropObserver observer);
    uint64_t DroppedCount() const;
    size_t PendingCount() const;
    // Messages queued for one window and not yet taken for delivery; 0 for a dead handle. Any thread.
    size_t PendingFor(WindowHandle handle) const;
    // For a producer on another thread: waits until the window has fewer than limit messages
    // pending (or is gone). False when stop was set first. Never call it on the owning thread.
    // A wake-up the thread's open WakeBatch holds is given first, so the owner can make room.
    bool WaitUntilPendingBelow(WindowHandle handle, size_t limit, const Event& stop);
    // As above; also false once cut is set.
    bool WaitUntilPendingBelow(WindowHandle handle, size_t limit, const Event& stop, const Event& cut);

    // Opened on a posting thread around a run of posts: the posts it makes to this router wake
    // the owner once, when it closes, or as soon as kPostsPerHeldWake messages are queued. A null
    // router holds nothing.
    using WakeBatch = WakeHold<MessageRouter>;

  protected:
    // Called on the posting thread when a post finds the queue empty (a drain empties it at once),
    // so a subclass can schedule delivery.
    virtual void WakeOwner() = 0;

    // On the owning thread: delivers what was queued when the call began (so a handler that posts
    // to itself cannot keep it going) and returns how many messages reached a target.
    size_t DeliverPending();

  private:
    friend class WakeHold<MessageRouter>;
    void WakeFromHold() { WakeOwner(); }

    struct Window {
        MessageTarget* target;
        size_t pending;
    };
    struct Queued {
        WindowHandle handle;
        WindowMessage msg;
    };

    mutable std::mutex mutex_;
    std::unordered_map<WindowHandle, Window> windows_;
    std::deque<Queued> queue_;  // one FIFO for all windows, as on Windows' UI thread
    WindowHandle nextHandle_ = kNoWindow + 1;
    uint64_t dropped_ = 0;
    // Counts Unregister calls, so a drain knows when the targets it looked up may have gone.
    std::atomic<uint64_t> unregisters_{0};
    DropObserver dropObserver_;
    // Set whenever a drain takes messages, so producers waiting for room look again.
    mutable Event taken_{EventReset::Manual};
};
