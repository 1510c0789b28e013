#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "widgets/FlushPacer.h"
#include "tests/support/FakeClock.h"

namespace {

using std::chrono::milliseconds;

TEST(FlushPacer, IsDueByTheRulesOfLatencyQuietAndSpacing) {
    struct Case {
        const char* name;
        bool flushedBefore;
        // Arrivals, each this long after the previous step (the first after the last flush).
        std::vector<int> arrivalGapsMs;
        // Then this long passes.
        int waitMs;
        int dueInMs;
    };
    const Case cases[] = {
        {"one arrival waits for quiet", false, {0}, 0, 80},
        {"quiet once the gap has passed", false, {0}, 80, 0},
        {"each arrival starts the quiet again", false, {0, 50}, 0, 80},
        {"a steady stream is shown within the latency", false, {0, 40, 40, 40, 40, 40}, 0, 50},
        {"the latency is never exceeded", false, {0, 40, 40, 40, 40, 40, 40, 40}, 0, 0},
        {"soon after a flush the spacing holds back a quiet backlog", true, {10}, 80, 110},
        {"after a flush a steady stream is still shown within the latency", true, {10, 40, 40, 40, 40, 40, 40}, 0, 10},
        {"long after a flush only quiet counts", true, {1000}, 30, 50},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        FlushPacer pacer(clock);
        if (c.flushedBefore) pacer.Flushed();
        for (int gap : c.arrivalGapsMs) {
            clock.Advance(milliseconds(gap));
            pacer.Arrived();
        }
        clock.Advance(milliseconds(c.waitMs));
        EXPECT_TRUE(pacer.HasBacklog()) << c.name;
        EXPECT_EQ(pacer.DueIn(), milliseconds(c.dueInMs)) << c.name;
    }
}

TEST(FlushPacer, AQuietStreamsLastArrivalIsDueWithinTheLatency) {
    FakeClock clock;
    FlushPacer pacer(clock);
    // A stream flushed as the pacer asks, then falling quiet after its last arrival.
    for (int i = 0; i < 30; ++i) {
        pacer.Arrived();
        clock.Advance(milliseconds(15));
        if (pacer.DueIn().count() == 0) pacer.Flushed();
    }
    pacer.Arrived();
    const milliseconds due = pacer.DueIn();
    EXPECT_GT(due.count(), 0);
    EXPECT_LE(due, FlushPacer::kLatency);
    clock.Advance(due);
    EXPECT_EQ(pacer.DueIn().count(), 0);
}

TEST(FlushPacer, AFlushLeavesNoBacklog) {
    FakeClock clock;
    FlushPacer pacer(clock);
    EXPECT_FALSE(pacer.HasBacklog());
    EXPECT_EQ(pacer.DueIn().count(), 0);
    pacer.Arrived();
    pacer.Flushed();
    EXPECT_FALSE(pacer.HasBacklog());
    EXPECT_EQ(pacer.DueIn().count(), 0);
}

}  // namespace
