#pragma once
// The loaders' clock in the program: the steady clock.

#include "loaders/LoaderClock.h"

class SteadyLoaderClock : public LoaderClock {
  public:
    int64_t NowMs() const override;
};
