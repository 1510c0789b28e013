#pragma once
// The loaders' clock on a simulated receiver's fake clock, so both see the same time.

#include "loaders/LoaderClock.h"
#include "tests/sim/FakeSimClock.h"

class SimLoaderClock : public LoaderClock {
  public:
    explicit SimLoaderClock(FakeSimClock& clock) : clock_(clock), start_(clock.Now()) {}

    int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - start_).count();
    }

  private:
    FakeSimClock& clock_;
    FakeSimClock::TimePoint start_;
};
