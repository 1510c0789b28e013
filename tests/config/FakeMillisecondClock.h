#pragma once
// A millisecond clock that stands still until the test advances it.

#include <cstdint>

#include "config/MillisecondClock.h"

class FakeMillisecondClock : public MillisecondClock {
  public:
    int64_t NowMs() const override { return now_; }
    void Advance(int64_t ms) { now_ += ms; }

  private:
    int64_t now_ = 500000;  // any fixed point away from zero
};
