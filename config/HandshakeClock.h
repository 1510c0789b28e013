#pragma once
// The time the connection handshake reads, in whole seconds: the steady clock in the program
// (SteadyHandshakeClock), a clock the test moves by hand.

#include <cstdint>

class HandshakeClock {
  public:
    virtual ~HandshakeClock() = default;
    virtual int64_t NowSeconds() const = 0;
};
