#pragma once
// Time as the loaders' state machines see it: milliseconds on a steady clock, and a short wait
// (the pause after a baud change). A fake in tests.

#include <cstdint>

class LoaderClock {
  public:
    virtual ~LoaderClock() = default;
    virtual int64_t NowMs() const = 0;
    virtual void WaitMs(int ms) = 0;
};
