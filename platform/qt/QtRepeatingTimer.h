#pragma once
// RepeatingTimer on a QTimer of the UI thread.

#include <QTimer>

#include "platform/RepeatingTimer.h"

class QtRepeatingTimer final : public RepeatingTimer {
  public:
    QtRepeatingTimer();

    void Start(int periodMs, std::function<void()> onTick) override;
    void Stop() override;
    bool IsActive() const override { return timer_.isActive(); }

  private:
    std::function<void()> onTick_;
    QTimer timer_;
};
