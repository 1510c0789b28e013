#pragma once
// RepeatingTimer on the service's loop: ticks on the loop's thread every period, counted from its
// start and then from each tick it was due for. A tick the loop was too busy to run on time runs
// once when it can, not once for each period it missed.

#include <cstdint>
#include <functional>

#include "daemon/ServiceLoop.h"
#include "platform/RepeatingTimer.h"

class ServiceLoopTimer final : public RepeatingTimer {
  public:
    explicit ServiceLoopTimer(ServiceLoop& loop);
    ~ServiceLoopTimer() override;
    ServiceLoopTimer(const ServiceLoopTimer&) = delete;
    ServiceLoopTimer& operator=(const ServiceLoopTimer&) = delete;

    void Start(int periodMs, std::function<void()> onTick) override;
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

  private:
    friend class ServiceLoop;
    // On the loop: ticks when due, and sets the next time it is due.
    void TickIfDue(int64_t nowMs);

    ServiceLoop& loop_;
    std::function<void()> onTick_;
    int64_t periodMs_ = 0;
    int64_t dueMs_ = 0;
    bool active_ = false;
};
