#pragma once
// The loaders' clock in the program: the steady clock, and a real wait.

#include "loaders/LoaderClock.h"

class SteadyLoaderClock : public LoaderClock {
  public:
    int64_t NowMs() const override;
    void WaitMs(int ms) override;
};
