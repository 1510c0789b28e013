#include "charts/ChartRedrawThrottle.h"

#include <algorithm>

bool ChartRedrawThrottle::Due() const { return MsUntilDue() == 0; }

int64_t ChartRedrawThrottle::MsUntilDue() const {
    if (!changed_) return -1;
    if (!drawnOnce_) return 0;
    const int64_t since = clock_.NowMs() - lastDrawMs_;
    return std::max<int64_t>(0, kIntervalMs - since);
}

void ChartRedrawThrottle::Drawn() {
    changed_ = false;
    drawnOnce_ = true;
    lastDrawMs_ = clock_.NowMs();
}
