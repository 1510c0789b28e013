#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>

#include "history/HistoryRing.h"

namespace {

constexpr size_t kLimit = 300;

// The ring against a deque, element by element, and its storage against what it holds.
void ExpectSame(const HistoryRing<uint32_t>& ring, const std::deque<uint32_t>& expected) {
    ASSERT_EQ(ring.Size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(ring[i], expected[i]) << "element " << i;
    if (!expected.empty()) {
        EXPECT_EQ(ring.Front(), expected.front());
        EXPECT_EQ(ring.Back(), expected.back());
    }
    EXPECT_LE(ring.CapacityBytes(), kLimit * sizeof(uint32_t));
}

TEST(HistoryRingTest, GrowsAsItFillsUpToItsLimitKeepingItsOrderAcrossTheWrap) {
    HistoryRing<uint32_t> ring(kLimit);
    std::deque<uint32_t> expected;
    EXPECT_EQ(ring.CapacityBytes(), 0u);
    uint32_t next = 0;
    // Filled a little, then kept at the limit as a history is (the oldest out first), so the
    // ring's start goes round its storage many times.
    for (int step = 0; step < 5000; ++step) {
        if (expected.size() == kLimit || (step % 7 == 6 && !expected.empty())) {
            ring.PopFront();
            expected.pop_front();
        }
        ring.PushBack(next);
        expected.push_back(next++);
        ExpectSame(ring, expected);
        // Storage for what it holds, at most twice over.
        EXPECT_LE(ring.CapacityBytes(), std::max<size_t>(4, 2 * ring.Size()) * sizeof(uint32_t));
    }
    EXPECT_EQ(ring.Size(), kLimit);
    EXPECT_EQ(ring.CapacityBytes(), kLimit * sizeof(uint32_t));
}

TEST(HistoryRingTest, GivesItsStorageBackAsItEmptiesAndStillHoldsWhatIsLeft) {
    HistoryRing<uint32_t> ring(kLimit);
    std::deque<uint32_t> expected;
    for (uint32_t i = 0; i < kLimit; ++i) {
        ring.PushBack(i);
        expected.push_back(i);
    }
    const size_t full = ring.CapacityBytes();
    while (expected.size() > 10) {
        ring.PopFront();
        expected.pop_front();
        ExpectSame(ring, expected);
    }
    EXPECT_LT(ring.CapacityBytes(), full / 2);
    // Written to after shrinking: the same order.
    for (uint32_t i = 0; i < 50; ++i) {
        ring.PushBack(1000 + i);
        expected.push_back(1000 + i);
    }
    ExpectSame(ring, expected);
    ring.Back() = 7;
    expected.back() = 7;
    ExpectSame(ring, expected);
    ring.Clear();
    EXPECT_TRUE(ring.Empty());
    EXPECT_EQ(ring.CapacityBytes(), 0u);
}

}  // namespace
