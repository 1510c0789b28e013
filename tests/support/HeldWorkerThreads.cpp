#include "tests/support/HeldWorkerThreads.h"

#include <climits>

#include "tests/support/WaitUntil.h"

std::function<void()> HeldWorkerThreads::Observer() const {
    return [state = state_] {
        std::unique_lock lock(state->mutex);
        const int place = state->arrived++;
        state->changed.notify_all();
        state->changed.wait(lock, [&] { return place < state->released; });
    };
}

HeldWorkerThreads::~HeldWorkerThreads() { Release(INT_MAX); }

bool HeldWorkerThreads::WaitHeld(int count) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, kGenerousDeadline, [&] { return state_->arrived >= count; });
}

int HeldWorkerThreads::Arrived() const {
    const std::lock_guard lock(state_->mutex);
    return state_->arrived;
}

void HeldWorkerThreads::Release(int count) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->released = count;
    }
    state_->changed.notify_all();
}
