/*
 * Tests for WorkerThread, which runs a body on its own thread and passes it a stop Event, and for
 * RaiseCurrentThreadPriority. Stop sets that event and joins. RequestStop followed by Join does
 * the same in two steps. Start accepts only a non-null body while nothing is running, and clears
 * the event for each new run. An optional second callable runs on the worker thread after the
 * body, when IsRunning already reports false. The destructor behaves like Stop. The priority test
 * reads each thread's own nice value, so raising one thread can be told apart from raising the
 * whole process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/WorkerThread.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
// The body blocks in Wait(-1) until the event is set, so Stop returning at all shows it sets the
// event before joining; sawStop true shows Wait saw the event rather than timing out.
TEST(WorkerThreadTest, StopInterruptsABodyWaitingOnTheStopEvent) {
    WorkerThread worker;
    std::atomic<bool> sawStop{false};
    ASSERT_TRUE(worker.Start([&](const Event& stop) { sawStop = stop.Wait(-1); }));
    EXPECT_TRUE(worker.IsRunning());
    worker.Stop();
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(worker.IsRunning());
}

// The body loops on short waits and counts rounds; waiting for rounds > 0 makes sure the thread is
// inside its loop before the stop is requested, so the test covers interrupting a running body
// rather than one not yet started.
TEST(WorkerThreadTest, RequestStopThenJoinEndsTheBody) {
    WorkerThread worker;
    std::atomic<int> rounds{0};
    ASSERT_TRUE(worker.Start([&](const Event& stop) {
        while (!stop.Wait(1)) ++rounds;
    }));
    ASSERT_TRUE(WaitUntil([&] { return rounds > 0; }));
    worker.RequestStop();
    worker.Join();
    EXPECT_FALSE(worker.IsRunning());
}

// A null body is refused outright, and a second Start while the first body still blocks is refused
// without its body ever running, checked after Stop has joined.
TEST(WorkerThreadTest, StartIsRefusedWhileRunningOrWithoutABody) {
    WorkerThread worker;
    EXPECT_FALSE(worker.Start(nullptr));
    ASSERT_TRUE(worker.Start([](const Event& stop) { stop.Wait(-1); }));
    std::atomic<bool> secondRan{false};
    EXPECT_FALSE(worker.Start([&](const Event&) { secondRan = true; }));
    worker.Stop();
    EXPECT_FALSE(secondRan);
}

// The first run leaves the event set; the second body records IsSet as its very first step, so
// false there shows Start reset the event. The flag starts true so that a body that never ran also
// fails.
TEST(WorkerThreadTest, RestartsWithAClearedStopEvent) {
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([](const Event& stop) { stop.Wait(-1); }));
    worker.Stop();
    std::atomic<bool> stopWasSet{true};
    ASSERT_TRUE(worker.Start([&](const Event& stop) { stopWasSet = stop.IsSet(); }));
    worker.Join();
    EXPECT_FALSE(stopWasSet);
}

// The body returns without any stop; once IsRunning turns false, Start must be accepted although
// the finished thread has not been joined by the caller.
TEST(WorkerThreadTest, BodyThatReturnsByItselfIsNoLongerRunningAndCanBeRestarted) {
    WorkerThread worker;
    std::atomic<int> runs{0};
    ASSERT_TRUE(worker.Start([&](const Event&) { ++runs; }));
    ASSERT_TRUE(WaitUntil([&] { return !worker.IsRunning(); }));
    ASSERT_TRUE(worker.Start([&](const Event&) { ++runs; }));  // collects the finished thread first
    worker.Join();
    EXPECT_EQ(runs, 2);
}

// The after-body callable reports IsRunning from inside the old thread, then holds that thread
// alive on release for up to 10000 while the second body is started.
TEST(WorkerThreadTest, AfterTheBodyTheThreadIsFreeForTheNextBodyWhichWaitsForIt) {
    WorkerThread worker;
    Event afterBodyReached(EventReset::Manual);
    Event release(EventReset::Manual);
    std::atomic<bool> runningAfterBody{true};
    ASSERT_TRUE(worker.Start([](const Event&) {},
                             [&] {
                                 runningAfterBody = worker.IsRunning();
                                 afterBodyReached.Set();
                                 release.Wait(10000);
                             }));
    ASSERT_TRUE(afterBodyReached.Wait(10000));
    EXPECT_FALSE(runningAfterBody.load());
    EXPECT_FALSE(worker.IsRunning());
    // The start returns at once although the thread before has not ended.
    std::atomic<bool> releasedFirst{false};
    std::atomic<bool> secondRan{false};
    // The second body can only see release set if it began after the first thread finished, since
    // release is set only after this Start has returned.
    ASSERT_TRUE(worker.Start([&](const Event&) {
        releasedFirst = release.IsSet();
        secondRan = true;
    }));
    // Running but not yet having run the body shows Start returned without waiting for the old
    // thread.
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_FALSE(secondRan.load());
    // Setting release lets the first thread end, after which the second body may run; Join then
    // waits for that body.
    release.Set();
    worker.Join();
    EXPECT_TRUE(secondRan.load());
    EXPECT_TRUE(releasedFirst.load()) << "the second body began before the first thread ended";
}

// The body sleeps after the stop event fires, so a destructor that only detached would leave
// finished false at the check after the scope.
TEST(WorkerThreadTest, DestructorStopsAndJoins) {
    std::atomic<bool> finished{false};
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([&](const Event& stop) {
            stop.Wait(-1);
            std::this_thread::sleep_for(50ms);  // a detached thread would still be here after the scope
            finished = true;
        }));
    }
    EXPECT_TRUE(finished);
}

// Stop and Join on a never-started worker must return at once and leave it not running.
TEST(WorkerThreadTest, StopWithoutStartIsHarmless) {
    WorkerThread worker;
    worker.Stop();
    worker.Join();
    EXPECT_FALSE(worker.IsRunning());
}

// getpriority with a thread id from gettid reads the nice value of that one thread. errno is
// cleared first because -1 is a legal nice value, so only errno tells a failure apart.
int ThreadNice() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    EXPECT_EQ(errno, 0);
    return nice;
}

// If the call reports success, nice must have dropped unless it was already at the floor of -20;
// if it reports refusal, for example without the privilege, nice must be unchanged. The main
// thread's unchanged value shows only the calling thread was touched.
TEST(RaiseCurrentThreadPriorityTest, RaisesOnlyTheCallingThreadOrReportsRefusal) {
    // On a fresh thread, so the test process keeps its own priority either way.
    const int mainBefore = ThreadNice();
    std::thread([] {
        const int before = ThreadNice();
        const bool raised = RaiseCurrentThreadPriority();
        const int after = ThreadNice();
        if (raised)
            EXPECT_TRUE(after < before || before == -20) << before << " -> " << after;
        else
            EXPECT_EQ(after, before);
    }).join();
    EXPECT_EQ(ThreadNice(), mainBefore);
}

}  // namespace
