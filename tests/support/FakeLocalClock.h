#pragma once

#include "platform/LocalClock.h"

// A local clock the test sets.
struct FakeLocalClock final : LocalClock {
    LocalDateTime Now() const override { return now; }
    LocalDateTime now;
};
