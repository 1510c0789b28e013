#pragma once
// A repeating timer the test fires by hand: it records the period it was started with and
// whether it runs, and Fire() calls the tick as the period's end would.

#include <functional>

#include "platform/RepeatingTimer.h"

class FakeRepeatingTimer : public RepeatingTimer {
  public:
    void Start(int periodMs, std::function<void()> onTick) override {
        periodMs_ = periodMs;
        onTick_ = std::move(onTick);
        active_ = true;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

    int PeriodMs() const { return periodMs_; }
    // A period ends: the tick runs when the timer does. False when it was stopped.
    bool Fire() {
        if (!active_) return false;
        // The tick may start the timer again with another callback.
        const std::function<void()> tick = onTick_;
        tick();
        return true;
    }

  private:
    int periodMs_ = 0;
    bool active_ = false;
    std::function<void()> onTick_;
};
