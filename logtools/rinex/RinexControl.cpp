#include "logtools/rinex/RinexControl.h"

void RinexControl::Cancel() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_.store(true);
    }
    resumed_.notify_all();
}

void RinexControl::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = true;
}

void RinexControl::Resume() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paused_ = false;
    }
    resumed_.notify_all();
}

void RinexControl::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancel_.store(false);
    paused_ = false;
}

bool RinexControl::IsPaused() const { return paused_.load(); }

void RinexControl::CheckPoint() const {
    if (StopRaised()) throw RinexCancelled{};
    if (!paused_.load(std::memory_order_relaxed) && !cancel_.load(std::memory_order_relaxed)) return;
    if (!cancel_.load()) {
        std::unique_lock<std::mutex> lock(mutex_);
        resumed_.wait(lock, [this] { return !paused_ || cancel_.load(); });
    }
    if (cancel_.load() || StopRaised()) throw RinexCancelled{};
}
