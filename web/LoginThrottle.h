#pragma once
// Slows logins down after failures, per key (a peer's address, a user's name): kFreeFailures
// failures in a row make the key wait kFirstDelayMs before its next attempt, and each failure after
// twice as long as the one before, up to kLongestDelayMs. A key quiet for kForgetAfterMs is forgotten,
// and so is one whose login succeeded. An attempt counts as failed from its start, so attempts
// made side by side before any has been checked are slowed down all the same. At most kMaxKeys
// keys are kept: the longest quiet ones go first, those made to wait last. Not thread-safe; times from the owner's clock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class LoginThrottle {
  public:
    static constexpr int kFreeFailures = 5;
    static constexpr int64_t kFirstDelayMs = 1000;
    static constexpr int64_t kLongestDelayMs = 60 * 1000;
    static constexpr int64_t kForgetAfterMs = 15 * 60 * 1000;
    static constexpr size_t kMaxKeys = 4096;

    // How long the key must still wait before its next attempt; 0 when it may try now.
    int64_t WaitMs(const std::string& key, int64_t nowMs) const;
    // An attempt starts: counted as a failure until Succeeded says otherwise.
    void Attempted(const std::string& key, int64_t nowMs);
    void Succeeded(const std::string& key);

  private:
    struct Failures {
        int count = 0;
        int64_t lastMs = 0;
        int64_t waitUntilMs = 0;
    };
    void Forget(int64_t nowMs);

    std::map<std::string, Failures> keys_;
};
