#include "ntrip/ReconnectBackoff.h"

#include <algorithm>

int ReconnectBackoff::NextDelayS() {
    const int delay = nextS_;
    nextS_ = std::min(nextS_ * 2, kLongestS);
    return delay;
}

int ReconnectBackoff::Schedule(int64_t nowMs, int leastS) {
    const int delayS = std::max(NextDelayS(), leastS);
    dueMs_ = nowMs + int64_t{delayS} * 1000;
    return delayS;
}
