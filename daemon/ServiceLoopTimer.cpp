#include "daemon/ServiceLoopTimer.h"

#include <algorithm>

ServiceLoopTimer::ServiceLoopTimer(ServiceLoop& loop) : loop_(loop) { loop_.AddTimer(this); }

ServiceLoopTimer::~ServiceLoopTimer() { loop_.RemoveTimer(this); }

void ServiceLoopTimer::Start(int periodMs, std::function<void()> onTick) {
    onTick_ = std::move(onTick);
    periodMs_ = std::max(periodMs, 0);
    dueMs_ = loop_.clock_.NowMs() + periodMs_;
    active_ = true;
}

void ServiceLoopTimer::TickIfDue(int64_t nowMs) {
    if (!active_ || nowMs < dueMs_) return;
    dueMs_ += periodMs_;
    if (dueMs_ <= nowMs) dueMs_ = nowMs + periodMs_;
    // The tick may stop, restart or destroy this timer: nothing of it is used after the call.
    const std::function<void()> onTick = onTick_;
    if (onTick) onTick();
}
