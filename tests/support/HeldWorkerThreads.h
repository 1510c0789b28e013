#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

// Holds every OwnedWorker's thread after its job's last report, in the order the threads get there,
// until the test releases it: the owner then meets the job's end while the thread is still there,
// with no timing involved. Releases every thread and removes its hold when it goes.
class HeldWorkerThreads {
  public:
    HeldWorkerThreads();
    ~HeldWorkerThreads();
    HeldWorkerThreads(const HeldWorkerThreads&) = delete;
    HeldWorkerThreads& operator=(const HeldWorkerThreads&) = delete;

    // Waits until count threads in all have reached the hold; false after the generous deadline.
    bool WaitHeld(int count) const;
    // Lets the first count threads to reach the hold go on.
    void Release(int count);

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;
        int released = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
