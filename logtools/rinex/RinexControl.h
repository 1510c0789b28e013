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
    // Before a new conversion: neither cancelled nor paused.
    void Clear();
    // A flag raised elsewhere (a signal handler, which cannot call Cancel) that cancels as Cancel
    // does at the next cancel point; a cancel point already held by a pause sees it only once
    // resumed. It must outlive the conversion; null for none.
    void StopWhen(const std::atomic<bool>* flag) { stopFlag_ = flag; }
    bool IsCancelled() const { return cancel_.load(std::memory_order_relaxed) || StopRaised(); }
    bool IsPaused() const;

    // Waits while paused (a cancel ends the wait), then throws RinexCancelled when cancelled.
    void CheckPoint() const;

  private:
    bool StopRaised() const { return stopFlag_ != nullptr && stopFlag_->load(std::memory_order_relaxed); }

    const std::atomic<bool>* stopFlag_ = nullptr;
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable resumed_;
    std::atomic<bool> paused_{false};
};
