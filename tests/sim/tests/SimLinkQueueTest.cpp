#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/sim/SimLinkQueue.h"

namespace {

using namespace std::chrono_literals;
using TimePoint = SimLinkQueue::TimePoint;

const TimePoint kStart = TimePoint(1000h);

// Sends everything the pace lets out, each write as soon as it may go; returns the time the last
// byte went.
TimePoint DrainPaced(SimLinkQueue& queue, std::string* sent) {
    TimePoint now = kStart;
    while (!queue.Empty()) {
        now += std::chrono::milliseconds(queue.MsUntilReady(now));
        const std::string_view ready = queue.Ready(now);
        sent->append(ready);
        queue.Consumed(ready.size(), now);
    }
    return now;
}

TEST(SimLinkQueueTest, PacedAtTheLineRate) {
    struct Case {
        int baud;
        size_t bytes;
    };
    for (const Case c : {Case{115200, 23040}, Case{9600, 1920}, Case{57600, 11520}}) {
        SCOPED_TRACE(c.baud);
        SimLinkQueue queue;
        queue.SetBytesPerSecond(c.baud / 10);
        std::string bytes(c.bytes, 'x');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
        queue.Push(bytes);
        std::string sent;
        const auto took = DrainPaced(queue, &sent) - kStart;
        EXPECT_EQ(sent, bytes);
        // Two seconds of line time for 2 x rate bytes; the last slice starts just before the end.
        const double seconds = std::chrono::duration<double>(took).count();
        EXPECT_GT(seconds, 1.95);
        EXPECT_LE(seconds, 2.0);
    }
}

TEST(SimLinkQueueTest, PaceCutsWritesToTenMillisecondsOfLineTime) {
    SimLinkQueue queue;
    queue.SetBytesPerSecond(11520);
    queue.Push(std::string(1000, 'x'));
    EXPECT_EQ(queue.Ready(kStart).size(), 115u);
    queue.Consumed(115, kStart);
    EXPECT_EQ(queue.Ready(kStart).size(), 0u);
    EXPECT_EQ(queue.MsUntilReady(kStart), 10);
    EXPECT_EQ(queue.MsUntilReady(kStart + 9ms), 1);
    EXPECT_EQ(queue.Ready(kStart + 10ms).size(), 115u);
}

TEST(SimLinkQueueTest, UnpacedChunkGoesWholeAndPausesHoldTheNext) {
    SimLinkQueue queue;
    EXPECT_EQ(queue.MsUntilReady(kStart), -1);
    queue.Push("first", 50);
    queue.Push("", 20);
    queue.Push("second");
    EXPECT_EQ(queue.Ready(kStart), "first");
    queue.Consumed(2, kStart);
    EXPECT_EQ(queue.Ready(kStart), "rst");
    queue.Consumed(3, kStart);
    EXPECT_EQ(queue.MsUntilReady(kStart + 10ms), 40);
    EXPECT_EQ(queue.Ready(kStart + 49ms), "");
    // The empty chunk carries only its pause.
    EXPECT_EQ(queue.Ready(kStart + 50ms), "");
    queue.Consumed(0, kStart + 50ms);
    EXPECT_EQ(queue.MsUntilReady(kStart + 50ms), 20);
    EXPECT_EQ(queue.Ready(kStart + 70ms), "second");
    queue.Consumed(6, kStart + 70ms);
    EXPECT_TRUE(queue.Empty());
}

TEST(SimLinkQueueTest, IdleTimeBanksNoBurst) {
    SimLinkQueue queue;
    queue.SetBytesPerSecond(1000);
    queue.Push(std::string(100, 'x'));
    queue.Consumed(queue.Ready(kStart).size(), kStart);
    // Long after the line went quiet, a write still carries one slice and the next waits.
    const TimePoint later = kStart + 10s;
    ASSERT_EQ(queue.Ready(later).size(), 10u);
    queue.Consumed(10, later);
    EXPECT_EQ(queue.Ready(later).size(), 0u);
    EXPECT_EQ(queue.MsUntilReady(later), 10);
}

}  // namespace
