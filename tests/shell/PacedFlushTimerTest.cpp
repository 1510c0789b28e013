// The flush timer of a widget that shows a fast stream in batches.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/FakeClock.h"
#include "tests/supportqt/PumpEvents.h"
#include "widgets/FlushPacer.h"
#include "widgets/PacedFlushTimer.h"

namespace {

using std::chrono::milliseconds;

// Flushed by arrivals, the arrival that finds the backlog due puts it on screen there and then;
// on time, only the timer does, from the event loop. Either way the timer shows what is left once
// the stream stops.
TEST(PacedFlushTimer, AnArrivalFindingTheBacklogDueFlushesItWhenFlushedByArrivals) {
    for (const auto mode : {PacedFlushTimer::Flush::ByArrivals, PacedFlushTimer::Flush::OnTime}) {
        const bool byArrivals = mode == PacedFlushTimer::Flush::ByArrivals;
        FakeClock clock;
        int flushes = 0;
        PacedFlushTimer* self = nullptr;
        PacedFlushTimer timer(
            [&] {
                ++flushes;
                self->Flushed();
            },
            mode, &clock);
        self = &timer;
        timer.Arrived();
        clock.Advance(FlushPacer::kLatency / 2);
        // Not due yet: nothing is flushed by the arrival.
        timer.Arrived();
        EXPECT_EQ(flushes, 0) << byArrivals;
        clock.Advance(FlushPacer::kLatency);
        timer.Arrived();
        EXPECT_EQ(flushes, byArrivals ? 1 : 0) << byArrivals;
        if (!byArrivals) {
            // The timer set at the first arrival finds the backlog due.
            ASSERT_TRUE(PumpUntil([&] { return flushes == 1; }));
            continue;
        }
        // An arrival that is not scheduled never flushes, due or not.
        timer.Arrived(false);
        clock.Advance(FlushPacer::kLatency * 2);
        timer.Arrived(false);
        EXPECT_EQ(flushes, 1);
        // The next scheduled one does.
        timer.Arrived();
        EXPECT_EQ(flushes, 2);
        // The stream stops before its backlog is due: the timer shows it.
        timer.Arrived();
        EXPECT_EQ(flushes, 2);
        clock.Advance(FlushPacer::kLatency * 2);
        EXPECT_TRUE(PumpUntil([&] { return flushes == 3; }));
    }
}

}  // namespace
