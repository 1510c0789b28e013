#pragma once
// A timer that calls its owner back on the owner's thread every period until stopped, so a
// Qt-free session can keep its ticks while the program runs them on the UI loop and a test fires
// them by hand.

#include <functional>
#include <memory>

class RepeatingTimer {
  public:
    virtual ~RepeatingTimer() = default;
    // Calls onTick every periodMs until Stop; starting a running timer restarts its period.
    virtual void Start(int periodMs, std::function<void()> onTick) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// Makes the timers of a composition that is given no timer type of its own: the program decides
// whose loop runs them.
using RepeatingTimerMaker = std::function<std::unique_ptr<RepeatingTimer>()>;
