#include "platform/Deadline.h"

#include <algorithm>
#include <climits>

Deadline::Deadline(int timeoutMs)
    : infinite_(timeoutMs < 0),
      end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0))) {}

int Deadline::RemainingMs() const {
    if (infinite_) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}
