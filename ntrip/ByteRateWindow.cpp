#include "ntrip/ByteRateWindow.h"

double ByteRateWindow::Sample(int64_t nowMs, uint64_t totalBytes) {
    samples_.emplace_back(nowMs, totalBytes);
    while (samples_.size() > 2 && nowMs - samples_.front().first > kWindowMs) samples_.pop_front();
    const auto& [firstMs, firstBytes] = samples_.front();
    const double spanS = static_cast<double>(nowMs - firstMs) / 1000.0;
    return spanS > 0 ? static_cast<double>(totalBytes - firstBytes) / spanS : 0.0;
}
