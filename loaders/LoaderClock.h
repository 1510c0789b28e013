#pragma once
// Time as the loaders' state machines see it: milliseconds on a steady clock. A fake in tests.

#include <cstdint>

class LoaderClock {
  public:
    virtual ~LoaderClock() = default;
    virtual int64_t NowMs() const = 0;
};
