#pragma once
// A loader clock that runs `factor` times faster than the steady clock, so that an end-to-end run
// over a real link passes the loaders' waits of many seconds in a fraction of that.

#include <chrono>

#include "loaders/LoaderClock.h"

class TimeLapseLoaderClock : public LoaderClock {
  public:
    explicit TimeLapseLoaderClock(int factor) : factor_(factor) {}

    int64_t NowMs() const override {
        const auto real = std::chrono::steady_clock::now() - start_;
        return std::chrono::duration_cast<std::chrono::milliseconds>(real).count() * factor_;
    }

  private:
    int factor_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
