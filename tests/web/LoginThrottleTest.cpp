/*
 * Tests LoginThrottle, which counts failed attempts per key and says how many milliseconds that
 * key must still wait. Waits begin after the free failures and double up to a cap. A success or a
 * long quiet forgets them, and the bounded key table keeps a key that still waits.
 */
#include <gtest/gtest.h>

#include "web/LoginThrottle.h"

namespace {

TEST(LoginThrottleTest, WaitsDoubleAfterTheFreeFailuresUpToTheLongest) {
    LoginThrottle throttle;
    int64_t nowMs = 1000000;
    for (int i = 0; i < LoginThrottle::kFreeFailures - 1; ++i) {
        throttle.Attempted("198.51.100.7", nowMs);
        EXPECT_EQ(throttle.WaitMs("198.51.100.7", nowMs), 0) << i;
    }
    // From the next failure the wait doubles from 1000 ms and stops at 60000 instead of 64000.
    const int64_t expected[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (const int64_t waitMs : expected) {
        throttle.Attempted("198.51.100.7", nowMs);
        EXPECT_EQ(throttle.WaitMs("198.51.100.7", nowMs), waitMs);
        // WaitMs is the time left: 1 ms just before the wait ends, while another key stays
        // untouched.
        EXPECT_EQ(throttle.WaitMs("198.51.100.7", nowMs + waitMs - 1), 1);
        EXPECT_EQ(throttle.WaitMs("198.51.100.8", nowMs), 0);
        nowMs += waitMs;
        EXPECT_EQ(throttle.WaitMs("198.51.100.7", nowMs), 0);
    }
}

TEST(LoginThrottleTest, ASuccessOrALongQuietForgetsTheFailures) {
    LoginThrottle throttle;
    int64_t nowMs = 0;
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) throttle.Attempted("rover", nowMs);
    EXPECT_GT(throttle.WaitMs("rover", nowMs), 0);
    throttle.Succeeded("rover");
    EXPECT_EQ(throttle.WaitMs("rover", nowMs), 0);

    for (int i = 0; i < LoginThrottle::kFreeFailures - 1; ++i) throttle.Attempted("rover", nowMs);
    // Just short of the quiet time the count goes on; once past it, it starts again.
    nowMs += LoginThrottle::kForgetAfterMs - 1;
    throttle.Attempted("rover", nowMs);
    // The count went on, so this kFreeFailures-th failure costs the first delay.
    EXPECT_EQ(throttle.WaitMs("rover", nowMs), LoginThrottle::kFirstDelayMs);
    nowMs += LoginThrottle::kForgetAfterMs;
    for (int i = 0; i < LoginThrottle::kFreeFailures - 1; ++i) throttle.Attempted("rover", nowMs);
    // A full quiet time restarted the count, so these failures cost nothing.
    EXPECT_EQ(throttle.WaitMs("rover", nowMs), 0);
}

TEST(LoginThrottleTest, AFloodOfNewKeysCannotFreeAKeyThatWaits) {
    LoginThrottle throttle;
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) throttle.Attempted("rover", 0);
    const int64_t waitMs = throttle.WaitMs("rover", 0);
    ASSERT_GT(waitMs, 0);
    // Each key of the flood one failure short of waiting.
    const size_t flood = 2 * LoginThrottle::kMaxKeys;
    for (size_t i = 0; i < flood; ++i)
        for (int k = 0; k < LoginThrottle::kFreeFailures - 1; ++k) throttle.Attempted("guess" + std::to_string(i), 1);
    // The flood pushed out keys but not the waiting one, whose wait has just run down by 1 ms.
    EXPECT_EQ(throttle.WaitMs("rover", 1), waitMs - 1);
    // The table stays bounded: the first of the flood were forgotten, the last are still counted.
    throttle.Attempted("guess" + std::to_string(flood - 1), 2);
    EXPECT_EQ(throttle.WaitMs("guess" + std::to_string(flood - 1), 2), LoginThrottle::kFirstDelayMs);
    throttle.Attempted("guess0", 2);
    // guess0 was forgotten, so this is its first failure and costs nothing.
    EXPECT_EQ(throttle.WaitMs("guess0", 2), 0);
}

}  // namespace
