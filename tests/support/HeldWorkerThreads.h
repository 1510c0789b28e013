#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Holds the threads of the workers it is given as their wind-down observer after each job's last
// report, in the order the threads get there, until the test releases it: the owner then meets the
// job's end while the thread is still there, with no timing involved. Releases every thread when it
// goes; a worker that outlives it then holds nothing.
class HeldWorkerThreads {
  public:
    HeldWorkerThreads() = default;
    ~HeldWorkerThreads();
    HeldWorkerThreads(const HeldWorkerThreads&) = delete;
    HeldWorkerThreads& operator=(const HeldWorkerThreads&) = delete;

    // What a worker is given with SetWindDownObserver.
    std::function<void()> Observer() const;
    // Waits until count threads in all have reached the hold; false after the generous deadline.
    bool WaitHeld(int count) const;
    // How many threads have reached the hold so far.
    int Arrived() const;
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
