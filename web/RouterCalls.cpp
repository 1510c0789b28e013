/*
 * Posts a call to the router's thread and waits on a condition variable shared with every posted
 * closure. The Shared block is held by shared_ptr, so a closure that runs later still has a live
 * mutex and closed flag. Each call's stage, guarded by that mutex, decides whether the closure
 * runs, whether the waiter keeps waiting, or whether the call is abandoned.
 */
#include "web/RouterCalls.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct RouterCalls::Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool closed = false;
};

RouterCalls::RouterCalls(MessageRouter& router) : shared_(std::make_shared<Shared>()), handoff_(router) {}

RouterCalls::~RouterCalls() { Close(); }

bool RouterCalls::Run(std::function<void()> call, int timeoutMs) {
    // A call that has not started when its waiter gives up never runs, so it may use the waiter's
    // locals; one that has started is waited for to its end.
    enum class Stage { kPending, kRunning, kDone, kAbandoned };
    // The local copy holds Shared for the whole call.
    const std::shared_ptr<Shared> shared = shared_;
    auto stage = std::make_shared<Stage>(Stage::kPending);
    {
        std::lock_guard lock(shared->mutex);
        if (shared->closed) return false;
    }
    const bool posted = handoff_.Post([shared, stage, &call] {
        {
            std::lock_guard lock(shared->mutex);
            // A call that its timed-out waiter marked abandoned is skipped here, so its captured
            // reference to call is never used.
            if (*stage != Stage::kPending) return;
            *stage = Stage::kRunning;
        }
        call();
        {
            std::lock_guard lock(shared->mutex);
            *stage = Stage::kDone;
        }
        shared->done.notify_all();
    });
    if (!posted) return false;
    std::unique_lock lock(shared->mutex);
    // Wakes on completion, on timeout, or when Close arrives while the call is still pending;
    // Close never abandons a call that is running.
    shared->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return *stage == Stage::kDone || (shared->closed && *stage == Stage::kPending); });
    if (*stage == Stage::kRunning) shared->done.wait(lock, [&] { return *stage == Stage::kDone; });
    // Marked under the lock, so the posted closure sees the abandonment before it could start.
    if (*stage == Stage::kPending) *stage = Stage::kAbandoned;
    return *stage == Stage::kDone;
}

void RouterCalls::Close() {
    {
        std::lock_guard lock(shared_->mutex);
        // Set under the mutex, so a waiter's predicate cannot miss it between checking and
        // sleeping.
        shared_->closed = true;
    }
    shared_->done.notify_all();
}
