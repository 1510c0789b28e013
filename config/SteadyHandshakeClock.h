#pragma once

#include "config/HandshakeClock.h"

// Whole seconds of the steady clock.
class SteadyHandshakeClock : public HandshakeClock {
  public:
    int64_t NowSeconds() const override;
};
