#pragma once
// Starts a loader engine the way its progress window does: the preparation first (here on the
// test's own thread), its result handed over, then Start.

#include <functional>

#include "platform/Event.h"

template <typename Engine>
void StartWithPreparation(Engine& engine) {
    const Event stop(EventReset::Manual);
    const std::function<void()> handOver = engine.Preparation()(stop);
    handOver();
    engine.Start();
}
