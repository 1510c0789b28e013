#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/Event.h"

// A thread owned by whoever starts it, with a manual-reset stop event that its body waits on,
// so every sleep can be cut short. Always joined, never detached.
// Start, Join and Stop belong to the owner; RequestStop and IsRunning are safe from any thread.
// A body that has returned no longer runs, even while its thread is still winding down: a new
// start does not wait for that thread, the new thread joins it before its body begins.
class WorkerThread {
  public:
    using Body = std::function<void(const Event& stop)>;

    WorkerThread() = default;
    ~WorkerThread();  // stops and joins
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // False if the body is empty, one is still running or the system gives no thread.
    // afterBody, if any, runs on the thread once the body has returned and IsRunning is false, so
    // what it hands over finds the thread free for a new start.
    bool Start(Body body, std::function<void()> afterBody = {});
    void RequestStop();
    void Join();
    void Stop();
    bool IsRunning() const { return running_; }

  private:
    Event stop_{EventReset::Manual};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

// Best effort, as on Windows: a refusal (no privilege) returns false and is not an error.
bool RaiseCurrentThreadPriority();
