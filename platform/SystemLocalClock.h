#pragma once

#include "platform/LocalClock.h"

// The local time of the running system.
class SystemLocalClock final : public LocalClock {
  public:
    LocalDateTime Now() const override;
};
