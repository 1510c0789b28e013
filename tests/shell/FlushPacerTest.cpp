#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <optional>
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

// A timer driven as PacedFlushTimer drives it: started at an arrival when idle, looking again when
// it fires, flushing when a look finds the backlog due; flushed by arrivals, also flushing at an
// arrival that finds the backlog due.
struct LookingTimer {
    explicit LookingTimer(FakeClock& clock, bool byArrivals = false)
        : clock(clock), pacer(clock), byArrivals(byArrivals) {}

    void Arrive() {
        pacer.Arrived();
        if (byArrivals && pacer.DueForArrival()) {
            Flush();
            return;
        }
        if (!firesAt) Look();
    }
    // Moves the clock on by ms, firing the timer whenever it is due on the way.
    void Pass(int ms) {
        const FakeClock::TimePoint end = clock.Now() + milliseconds(ms);
        while (firesAt && *firesAt <= end) {
            clock.Advance(*firesAt - clock.Now());
            firesAt.reset();
            ++firings;
            Look();
        }
        clock.Advance(end - clock.Now());
    }
    void Look() {
        const milliseconds left = byArrivals ? pacer.NextLookInAfterArrivals() : pacer.NextLookIn();
        if (left.count() > 0) {
            firesAt = clock.Now() + left;
            return;
        }
        Flush();
    }
    void Flush() {
        firesAt.reset();
        pacer.Flushed();
        flushTimes.push_back(clock.Now());
    }

    FakeClock& clock;
    FlushPacer pacer;
    bool byArrivals;
    std::optional<FakeClock::TimePoint> firesAt;
    int firings = 0;
    std::vector<FakeClock::TimePoint> flushTimes;
};

TEST(FlushPacer, ASteadyStreamWakesTheTimerAboutOncePerFlushAndIsShownWithinTheLatency) {
    FakeClock clock;
    LookingTimer timer(clock);
    const FakeClock::TimePoint start = clock.Now();
    // A 20 Hz stream for six seconds.
    std::vector<FakeClock::TimePoint> arrivals;
    for (int i = 0; i < 120; ++i) {
        arrivals.push_back(clock.Now());
        timer.Arrive();
        timer.Pass(50);
    }
    timer.Pass(1000);
    ASSERT_FALSE(timer.pacer.HasBacklog());
    ASSERT_FALSE(timer.flushTimes.empty());
    // Every arrival went on screen within the latency, and not before the spacing allowed.
    size_t flush = 0;
    for (const FakeClock::TimePoint arrival : arrivals) {
        while (timer.flushTimes[flush] < arrival) ++flush;
        EXPECT_LE(timer.flushTimes[flush] - arrival, FlushPacer::kLatency)
            << "arrival at " << std::chrono::duration_cast<milliseconds>(arrival - start).count() << " ms";
    }
    for (size_t i = 1; i < timer.flushTimes.size(); ++i)
        EXPECT_GE(timer.flushTimes[i] - timer.flushTimes[i - 1], FlushPacer::kMinSpacing);
    // Only the first flush waits for a quiet that does not come.
    EXPECT_LE(timer.firings, int(timer.flushTimes.size()) + 1);
}

// A receiver's epochs: a burst of packets every 50 ms, a few ms early or late, then silence.
// Flushed by its own arrivals, the stream leaves the timer asleep while it flows, and each packet
// is on screen at most one frame interval later than the latency, the last ones too once the
// stream stops.
TEST(FlushPacer, ASteadyStreamFlushedByItsArrivalsLeavesTheTimerAsleep) {
    const int jittersMs[] = {0, 3, -2, 1, -3, 2, 0, -1};
    for (const int packetsPerEpoch : {1, 11}) {
        FakeClock clock;
        LookingTimer timer(clock, true);
        const FakeClock::TimePoint start = clock.Now();
        std::vector<FakeClock::TimePoint> arrivals;
        int jitterBefore = 0;
        for (int epoch = 0; epoch < 120; ++epoch) {
            for (int packet = 0; packet < packetsPerEpoch; ++packet) {
                arrivals.push_back(clock.Now());
                timer.Arrive();
            }
            const int jitter = jittersMs[epoch % std::size(jittersMs)];
            timer.Pass(50 - jitterBefore + jitter);
            jitterBefore = jitter;
        }
        const int firingsWhileArriving = timer.firings;
        const size_t flushesWhileArriving = timer.flushTimes.size();
        timer.Pass(1000);
        ASSERT_FALSE(timer.pacer.HasBacklog()) << packetsPerEpoch;
        // Only the stream's start, before it is known to be steady, may wake it.
        EXPECT_LE(firingsWhileArriving, 1) << packetsPerEpoch;
        // Six seconds shown a few times a second, not once at the end.
        EXPECT_GE(flushesWhileArriving, size_t(6000 / (FlushPacer::kLatency + FlushPacer::kArrivalWait).count()))
            << packetsPerEpoch;
        size_t flush = 0;
        for (const FakeClock::TimePoint arrival : arrivals) {
            while (timer.flushTimes[flush] < arrival) ++flush;
            EXPECT_LE(timer.flushTimes[flush] - arrival, FlushPacer::kLatency + FlushPacer::kArrivalWait)
                << packetsPerEpoch << " packets an epoch, arrival at "
                << std::chrono::duration_cast<milliseconds>(arrival - start).count() << " ms";
        }
        for (size_t i = 1; i < timer.flushTimes.size(); ++i)
            EXPECT_GE(timer.flushTimes[i] - timer.flushTimes[i - 1], FlushPacer::kMinSpacing - FlushPacer::kArrivalEarly)
                << packetsPerEpoch;
    }
}

// A stream too slow to be steady gains no wait: each packet is shown once quiet, as on time.
TEST(FlushPacer, ASlowStreamFlushedByArrivalsIsShownOnceQuiet) {
    FakeClock clock;
    LookingTimer timer(clock, true);
    for (int i = 0; i < 5; ++i) {
        const FakeClock::TimePoint arrival = clock.Now();
        timer.Arrive();
        timer.Pass(1000);
        ASSERT_EQ(timer.flushTimes.size(), size_t(i + 1));
        EXPECT_EQ(timer.flushTimes.back() - arrival, FlushPacer::kQuiet);
    }
}

TEST(FlushPacer, ALoneBurstIsShownOnceQuiet) {
    FakeClock clock;
    LookingTimer timer(clock);
    const FakeClock::TimePoint start = clock.Now();
    for (int i = 0; i < 3; ++i) {
        timer.Arrive();
        timer.Pass(5);
    }
    timer.Pass(1000);
    ASSERT_EQ(timer.flushTimes.size(), 1u);
    EXPECT_LE(timer.flushTimes[0] - start, milliseconds(10) + FlushPacer::kQuiet);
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
