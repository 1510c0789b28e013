/*
 * Counts attempts per key in keys_ and turns them into a waitUntilMs time, which WaitMs reports
 * back relative to the caller's clock.
 */
#include "web/LoginThrottle.h"

#include <algorithm>

int64_t LoginThrottle::WaitMs(const std::string& key, int64_t nowMs) const {
    const auto found = keys_.find(key);
    if (found == keys_.end()) return 0;
    return std::max<int64_t>(0, found->second.waitUntilMs - nowMs);
}

void LoginThrottle::Attempted(const std::string& key, int64_t nowMs) {
    // Only a new key can grow the map, so stale keys are pruned and room is made only then.
    if (!keys_.contains(key)) Forget(nowMs);
    Failures& failures = keys_[key];
    // A key that has been quiet for kForgetAfterMs and is no longer waiting starts counting again
    // from zero.
    if (nowMs - failures.lastMs >= kForgetAfterMs && failures.waitUntilMs <= nowMs) failures = {};
    ++failures.count;
    failures.lastMs = nowMs;
    if (failures.count >= kFreeFailures) {
        // Example: the 5th failure waits 1000 ms and the 6th 2000 ms; the 11th would wait 64000 ms
        // and is capped at 60000. The limit of 30 keeps the shift in range.
        const int doublings = std::min(failures.count - kFreeFailures, 30);
        const int64_t delay = std::min(kLongestDelayMs, kFirstDelayMs << doublings);
        // max keeps any longer wait that is already set.
        failures.waitUntilMs = std::max(failures.waitUntilMs, nowMs + delay);
    }
}

void LoginThrottle::Succeeded(const std::string& key) { keys_.erase(key); }

void LoginThrottle::Forget(int64_t nowMs) {
    std::erase_if(keys_, [nowMs](const auto& entry) {
        return nowMs - entry.second.lastMs >= kForgetAfterMs && entry.second.waitUntilMs <= nowMs;
    });
    // Evicting down to kMaxKeys - 1 leaves room for the key that Attempted is about to add.
    while (keys_.size() >= kMaxKeys) {
        // A key that must wait goes last: a flood of new keys cannot free it.
        const auto quietest = std::min_element(keys_.begin(), keys_.end(), [nowMs](const auto& a, const auto& b) {
            const bool aWaits = a.second.waitUntilMs > nowMs;
            const bool bWaits = b.second.waitUntilMs > nowMs;
            if (aWaits != bWaits) return bWaits;
            return a.second.lastMs < b.second.lastMs;
        });
        keys_.erase(quietest);
    }
}
