#pragma once
// Frees a reader stuck opening a FIFO when the test has not ended by the generous deadline: the
// test then fails on Fired() instead of hanging.

#include <atomic>
#include <string>
#include <thread>

class FifoWatchdog {
  public:
    explicit FifoWatchdog(std::string fifo);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool Fired() const { return fired_; }

  private:
    void Watch();

    const std::string fifo_;
    std::atomic<bool> ended_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};
