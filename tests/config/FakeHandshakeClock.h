#pragma once
// A handshake clock that stands still until the test advances it.

#include <cstdint>

#include "config/HandshakeClock.h"

class FakeHandshakeClock : public HandshakeClock {
  public:
    int64_t NowSeconds() const override { return now_; }
    void Advance(int64_t seconds) { now_ += seconds; }

  private:
    int64_t now_ = 1000;  // any fixed point away from zero
};
