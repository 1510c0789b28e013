#pragma once
// Cancel and pause of a running conversion. The owner calls Cancel, Pause and Resume from any
// thread; the conversion calls CheckPoint at its cancel points, where a pause holds it and a
// cancel unwinds it with RinexCancelled.

#include <atomic>
#include <condition_variable>
#include <mutex>

struct RinexCancelled {};

class RinexControl {
  public:
    void Cancel();
    void Pause();
    void Resume();
    bool IsCancelled() const { return cancel_.load(std::memory_order_relaxed); }
    bool IsPaused() const;

    // Waits while paused (a cancel ends the wait), then throws RinexCancelled when cancelled.
    void CheckPoint() const;

  private:
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable resumed_;
    std::atomic<bool> paused_{false};
};
