/*
 * Records every event a device reports through its callback so a test can wait for a given number
 * and then read them back. One mutex guards the list; the callback appends and wakes any waiter,
 * and WaitForEvents, Events and Kinds read under the same mutex.
 */
#pragma once
// Records the events a device reports, for tests; the callback runs on the device's thread, the
// waits on the test's.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "flexio/FlexIODeviceEvent.h"

class DeviceEventRecorder {
  public:
    FlexIOEventCallback Callback() {
        // The callback captures this, so the recorder must outlive every device that may still
        // call it; the waiters are notified after the mutex is released.
        return [this](const FlexIODeviceEvent& event) {
            {
                std::lock_guard lock(mutex_);
                events_.push_back(event);
            }
            changed_.notify_all();
        };
    }

    bool WaitForEvents(size_t count, int timeoutMs) {
        std::unique_lock lock(mutex_);
        // The predicate covers events recorded before the wait began and spurious wakeups; the
        // result is false if fewer than count events arrive within timeoutMs.
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return events_.size() >= count; });
    }
    std::vector<FlexIODeviceEvent> Events() {
        std::lock_guard lock(mutex_);
        // Returns a copy, so the caller can read it while the device goes on recording.
        return events_;
    }
    std::vector<FlexIODeviceEventKind> Kinds() {
        std::lock_guard lock(mutex_);
        std::vector<FlexIODeviceEventKind> kinds;
        for (const FlexIODeviceEvent& event : events_) kinds.push_back(event.kind);
        return kinds;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FlexIODeviceEvent> events_;
};
