#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "RouterTestTypes.h"
#include "platform/MessageRouter.h"
#include "tests/support/WaitUntil.h"

namespace {

// Exposes delivery and counts wake-ups, to test the base class without any event loop.
class TestRouter : public MessageRouter {
  public:
    using MessageRouter::DeliverPending;
    std::atomic<int> wakes{0};

  private:
    void WakeOwner() override { ++wakes; }
};

class MessageRouterTest : public testing::Test {
  protected:
    std::unique_ptr<MessagePayload> Payload() { return std::make_unique<CountedPayload>(destroyed); }

    TestRouter router;
    std::atomic<int> destroyed{0};
};

TEST_F(MessageRouterTest, HandlesAreNonZeroIncreasingAndNeverReused) {
    RecordingTarget a, b;
    const WindowHandle first = router.Register(&a);
    EXPECT_NE(first, kNoWindow);
    EXPECT_TRUE(router.IsWindow(first));
    router.Unregister(first);
    EXPECT_FALSE(router.IsWindow(first));
    const WindowHandle second = router.Register(&b);
    EXPECT_GT(second, first);
    EXPECT_FALSE(router.IsWindow(first));
    EXPECT_FALSE(router.PostMessage(first, Msg(1)));
}

TEST_F(MessageRouterTest, PostQueuesUntilDeliveryAndWakesTheOwnerOncePerBatch) {
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    EXPECT_TRUE(router.PostMessage(handle, Msg(0x464, 7, -3)));
    EXPECT_TRUE(router.PostMessage(handle, Msg(0x465, 8, 9)));
    EXPECT_EQ(router.wakes, 1) << "the second post finds the owner already woken";
    EXPECT_TRUE(target.received.empty());
    EXPECT_EQ(router.PendingCount(), 2u);

    EXPECT_EQ(router.DeliverPending(), 2u);
    ASSERT_EQ(target.received.size(), 2u);
    EXPECT_EQ(target.received[0].id, 0x464u);
    EXPECT_EQ(target.received[0].wParam, 7u);
    EXPECT_EQ(target.received[0].lParam, -3);
    EXPECT_EQ(target.received[1].id, 0x465u);
    EXPECT_EQ(router.PendingCount(), 0u);
    EXPECT_EQ(router.DeliverPending(), 0u);
    EXPECT_TRUE(router.PostMessage(handle, Msg(0x466)));
    EXPECT_EQ(router.wakes, 2) << "the first post after a drain wakes again";
}

TEST_F(MessageRouterTest, PostDuringADrainWakesTheOwnerOnceMore) {
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    // The handler posts during the drain; that post must be delivered by a later one.
    target.onMessage = [&](WindowMessage& m) {
        if (m.id == 1) router.PostMessage(handle, Msg(2));
        return 0;
    };
    EXPECT_TRUE(router.PostMessage(handle, Msg(1)));
    EXPECT_TRUE(router.PostMessage(handle, Msg(3)));
    const int before = router.wakes;
    EXPECT_EQ(router.DeliverPending(), 2u);
    EXPECT_EQ(router.wakes, before + 1);
    EXPECT_EQ(router.DeliverPending(), 1u);
    EXPECT_EQ(router.wakes, before + 1) << "nothing left, no wake-up";
}

TEST_F(MessageRouterTest, PostsOfABatchThatTheOwnerDrainsAsTheyComeWakeItOnce) {
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    {
        MessageRouter::WakeBatch batch(&router);
        for (uint32_t id = 1; id <= 6; ++id) {
            EXPECT_TRUE(router.PostMessage(handle, Msg(id)));
            // The owner, woken by someone else, drains between the posts: each post finds the
            // queue empty, which would cost a wake-up each.
            if (id % 2 == 0) {
                EXPECT_EQ(router.DeliverPending(), 2u);
            }
        }
        EXPECT_EQ(router.wakes, 0) << "held while the batch is open";
    }
    EXPECT_EQ(router.wakes, 1);
    EXPECT_EQ(target.received.size(), 6u);

    // Without a batch, the same run wakes the owner at every post after a drain.
    for (uint32_t id = 1; id <= 6; ++id) {
        router.PostMessage(handle, Msg(id));
        if (id % 2 == 0) router.DeliverPending();
    }
    EXPECT_EQ(router.wakes, 4);
}

// A batch longer than a run of held posts wakes the owner on the way, so the owner drains while
// the batch goes on instead of finding all of it at the end.
TEST_F(MessageRouterTest, ALongBatchWakesTheOwnerOnceARunOfPostsIsQueued) {
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    const size_t run = MessageRouter::kPostsPerHeldWake;
    {
        MessageRouter::WakeBatch batch(&router);
        for (size_t i = 1; i < run; ++i) router.PostMessage(handle, Msg(1));
        EXPECT_EQ(router.wakes, 0);
        router.PostMessage(handle, Msg(1));
        EXPECT_EQ(router.wakes, 1) << "woken once a run is queued";
        for (size_t i = 0; i < run; ++i) router.PostMessage(handle, Msg(1));
        EXPECT_EQ(router.wakes, 1) << "not again before the owner drains";
        EXPECT_EQ(router.DeliverPending(), 2 * run);
        router.PostMessage(handle, Msg(1));
        EXPECT_EQ(router.wakes, 1) << "the first post after the drain is held again";
    }
    EXPECT_EQ(router.wakes, 2) << "and given when the batch closes";
}

TEST_F(MessageRouterTest, ABatchHoldsOnlyItsOwnThreadsPostsToItsOwnRouter) {
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    TestRouter other;
    const WindowHandle otherHandle = other.Register(&target);
    MessageRouter::WakeBatch batch(&router);
    {
        MessageRouter::WakeBatch nothingHeld(nullptr);
        std::thread([&] { router.PostMessage(handle, Msg(1)); }).join();
    }
    EXPECT_EQ(router.wakes, 1) << "another thread's post wakes at once";
    router.DeliverPending();
    other.PostMessage(otherHandle, Msg(2));
    EXPECT_EQ(other.wakes, 1) << "a post to another router wakes at once";
    router.PostMessage(handle, Msg(3));
    EXPECT_EQ(router.wakes, 1);
}

TEST_F(MessageRouterTest, AProducerWaitingForRoomInsideABatchWakesTheOwnerFirst) {
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    Event stop(EventReset::Manual);
    std::atomic<bool> result{false};
    std::thread producer([&] {
        MessageRouter::WakeBatch batch(&router);
        for (int i = 0; i < 5; ++i) router.PostMessage(handle, Msg(1));
        result = router.WaitUntilPendingBelow(handle, 5, stop);
    });
    // The owner only drains once woken; a held wake-up would leave the producer waiting for ever.
    const bool woken = WaitUntil([&] { return router.wakes > 0; });
    if (woken) {
        router.DeliverPending();
    } else {
        stop.Set();  // lets the producer go, so the test ends
    }
    producer.join();
    EXPECT_TRUE(woken);
    EXPECT_TRUE(result);
    EXPECT_EQ(router.wakes, 1) << "the wake-up given early is not given again";
}

TEST_F(MessageRouterTest, DeliveryIsFifoAcrossWindows) {
    RecordingTarget a, b;
    std::vector<std::pair<char, uint32_t>> order;
    a.onMessage = [&](WindowMessage& m) { return order.emplace_back('a', m.id), 0; };
    b.onMessage = [&](WindowMessage& m) { return order.emplace_back('b', m.id), 0; };
    const WindowHandle ha = router.Register(&a);
    const WindowHandle hb = router.Register(&b);
    router.PostMessage(ha, Msg(1));
    router.PostMessage(hb, Msg(2));
    router.PostMessage(ha, Msg(3));
    router.PostMessage(hb, Msg(4));
    router.DeliverPending();
    const std::vector<std::pair<char, uint32_t>> expected{{'a', 1}, {'b', 2}, {'a', 3}, {'b', 4}};
    EXPECT_EQ(order, expected);
}

TEST_F(MessageRouterTest, PostsFromSeveralThreadsAreAllDeliveredInPerSenderOrder) {
    constexpr int kSenders = 4;
    constexpr int kPerSender = 2000;
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([&, s] {
            for (int i = 0; i < kPerSender; ++i)
                EXPECT_TRUE(router.PostMessage(handle, Msg(1, s, i, Payload())));
        });
    }
    for (std::thread& t : senders) t.join();

    EXPECT_EQ(router.DeliverPending(), static_cast<size_t>(kSenders * kPerSender));
    std::map<uintptr_t, intptr_t> next;
    for (const auto& r : target.received) {
        EXPECT_EQ(r.lParam, next[r.wParam]) << "sender " << r.wParam;
        next[r.wParam] = r.lParam + 1;
    }
    for (int s = 0; s < kSenders; ++s) EXPECT_EQ(next[s], kPerSender);
    EXPECT_EQ(destroyed, kSenders * kPerSender);
}

struct DeadCase {
    const char* name;
    bool registerThenUnregister;
    WindowHandle fixed;  // used when not registering
};

class MessageRouterDeadHandleTest : public MessageRouterTest, public testing::WithParamInterface<DeadCase> {};

TEST_P(MessageRouterDeadHandleTest, PostIsRefusedFreedCountedAndReported) {
    RecordingTarget target;
    WindowHandle handle = GetParam().fixed;
    if (GetParam().registerThenUnregister) {
        handle = router.Register(&target);
        router.Unregister(handle);
    }
    std::vector<std::pair<WindowHandle, uint32_t>> drops;
    router.SetDropObserver([&](WindowHandle h, uint32_t id) { drops.emplace_back(h, id); });

    EXPECT_FALSE(router.PostMessage(handle, Msg(0x464, 0, 0, Payload())));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(router.DroppedCount(), 1u);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], std::make_pair(handle, 0x464u));
    EXPECT_EQ(router.wakes, 0);
    EXPECT_EQ(router.PendingCount(), 0u);
    EXPECT_TRUE(target.received.empty());
}

INSTANTIATE_TEST_SUITE_P(All, MessageRouterDeadHandleTest,
                         testing::Values(DeadCase{"None", false, kNoWindow},
                                         DeadCase{"NeverIssued", false, 999}, DeadCase{"Negative", false, -1},
                                         DeadCase{"Unregistered", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageRouterTest, MessageOverThePerWindowCapIsRefusedFreedCountedAndReported) {
    RecordingTarget full, other;
    const WindowHandle hFull = router.Register(&full);
    const WindowHandle hOther = router.Register(&other);
    std::vector<std::pair<WindowHandle, uint32_t>> drops;
    router.SetDropObserver([&](WindowHandle h, uint32_t id) { drops.emplace_back(h, id); });

    for (size_t i = 0; i < MessageRouter::kMaxPendingPerWindow; ++i)
        ASSERT_TRUE(router.PostMessage(hFull, Msg(1)));
    EXPECT_FALSE(router.PostMessage(hFull, Msg(2, 0, 0, Payload())));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(router.DroppedCount(), 1u);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], std::make_pair(hFull, 2u));

    EXPECT_TRUE(router.PostMessage(hOther, Msg(3)));  // the cap is per window
    EXPECT_EQ(router.DeliverPending(), MessageRouter::kMaxPendingPerWindow + 1);
    EXPECT_EQ(full.received.size(), MessageRouter::kMaxPendingPerWindow);
    EXPECT_TRUE(router.PostMessage(hFull, Msg(4)));  // delivery frees room again
    EXPECT_EQ(router.DroppedCount(), 1u);
}

TEST_F(MessageRouterTest, UnregisterFreesOnlyThatWindowsPendingPayloads) {
    RecordingTarget gone, kept;
    const WindowHandle hGone = router.Register(&gone);
    const WindowHandle hKept = router.Register(&kept);
    for (int i = 0; i < 3; ++i) router.PostMessage(hGone, Msg(1, 0, 0, Payload()));
    router.PostMessage(hKept, Msg(2, 0, 0, Payload()));

    router.Unregister(hGone);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(router.PendingCount(), 1u);
    EXPECT_EQ(router.DeliverPending(), 1u);
    EXPECT_TRUE(gone.received.empty());
    EXPECT_EQ(kept.received.size(), 1u);
    EXPECT_EQ(destroyed, 4);
}

TEST_F(MessageRouterTest, HandlerThatTakesThePayloadKeepsIt) {
    RecordingTarget target;
    std::unique_ptr<MessagePayload> kept;
    target.onMessage = [&](WindowMessage& m) { return kept = std::move(m.payload), 0; };
    router.PostMessage(router.Register(&target), Msg(1, 0, 0, Payload()));
    router.DeliverPending();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(destroyed, 0);
    kept.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(MessageRouterTest, PayloadLeftByTheHandlerIsFreedAfterTheCall) {
    RecordingTarget target;
    int destroyedDuringCall = -1;
    target.onMessage = [&](WindowMessage& m) {
        destroyedDuringCall = destroyed;
        return m.payload ? 1 : 0;
    };
    const WindowHandle handle = router.Register(&target);
    router.PostMessage(handle, Msg(1, 0, 0, Payload()));
    router.DeliverPending();
    EXPECT_EQ(destroyedDuringCall, 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(MessageRouterTest, HandlerThatRepostsToItselfDoesNotKeepDeliveryGoing) {
    RecordingTarget target;
    WindowHandle handle = kNoWindow;
    target.onMessage = [&](WindowMessage& m) { return router.PostMessage(handle, Msg(m.id + 1)), 0; };
    handle = router.Register(&target);
    router.PostMessage(handle, Msg(1));
    router.PostMessage(handle, Msg(10));
    EXPECT_EQ(router.DeliverPending(), 2u);
    EXPECT_EQ(router.PendingCount(), 2u);
    EXPECT_EQ(router.DeliverPending(), 2u);
    ASSERT_EQ(target.received.size(), 4u);
    EXPECT_EQ(target.received[2].id, 2u);
    EXPECT_EQ(target.received[3].id, 11u);
}

TEST_F(MessageRouterTest, HandlerMayUnregisterWindowsWithPendingMessages) {
    RecordingTarget first, second;
    WindowHandle hFirst = kNoWindow, hSecond = kNoWindow;
    first.onMessage = [&](WindowMessage&) {
        router.Unregister(hSecond);
        router.Unregister(hFirst);
        return 0;
    };
    hFirst = router.Register(&first);
    hSecond = router.Register(&second);
    router.PostMessage(hFirst, Msg(1, 0, 0, Payload()));
    router.PostMessage(hSecond, Msg(2, 0, 0, Payload()));
    router.PostMessage(hFirst, Msg(3, 0, 0, Payload()));

    EXPECT_EQ(router.DeliverPending(), 1u);
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_TRUE(second.received.empty());
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(router.PendingCount(), 0u);
}

TEST_F(MessageRouterTest, SendMessageCallsTheTargetDirectlyOnTheCallingThread) {
    RecordingTarget target;
    std::thread::id calledOn;
    target.onMessage = [&](WindowMessage& m) {
        calledOn = std::this_thread::get_id();
        return static_cast<intptr_t>(m.wParam) + m.lParam;
    };
    const WindowHandle handle = router.Register(&target);
    EXPECT_EQ(router.SendMessage(handle, Msg(5, 40, 2, Payload())), 42);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(router.PendingCount(), 0u);
    EXPECT_EQ(router.wakes, 0);
}

TEST_F(MessageRouterTest, SendMessageToADeadHandleReturnsZeroAndFreesThePayload) {
    EXPECT_EQ(router.SendMessage(12345, Msg(5, 0, 0, Payload())), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(MessageRouterTest, DropObserverRunsOutsideTheLockSoItMayUseTheRouter) {
    RecordingTarget log;
    const WindowHandle hLog = router.Register(&log);
    router.SetDropObserver([&](WindowHandle, uint32_t id) {
        EXPECT_FALSE(router.IsWindow(999));  // would deadlock under the router's lock
        router.PostMessage(hLog, Msg(id, router.DroppedCount()));
    });
    EXPECT_FALSE(router.PostMessage(999, Msg(7)));
    EXPECT_EQ(router.DeliverPending(), 1u);
    ASSERT_EQ(log.received.size(), 1u);
    EXPECT_EQ(log.received[0].id, 7u);
    EXPECT_EQ(log.received[0].wParam, 1u);
}

// A payload whose destructor uses the router, as one returning its buffer through a message might.
struct RouterUsingPayload : MessagePayload {
    RouterUsingPayload(MessageRouter& router, int& destroyed) : router(router), destroyed(destroyed) {}
    ~RouterUsingPayload() override {
        router.IsWindow(kNoWindow);  // would deadlock if freed under the router's lock
        ++destroyed;
    }
    MessageRouter& router;
    int& destroyed;
};

TEST_F(MessageRouterTest, PayloadsAreFreedOutsideTheLock) {
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    int freed = 0;
    auto payload = [&] { return std::make_unique<RouterUsingPayload>(router, freed); };

    router.PostMessage(handle, Msg(1, 0, 0, payload()));
    router.DeliverPending();
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(router.PostMessage(handle + 1, Msg(2, 0, 0, payload())));
    EXPECT_EQ(freed, 2);
    router.PostMessage(handle, Msg(3, 0, 0, payload()));
    router.Unregister(handle);
    EXPECT_EQ(freed, 3);
}

TEST_F(MessageRouterTest, PostAndSendByFieldsBuildTheMessageAndFreeItsPayload) {
    RecordingTarget target;
    target.onMessage = [](WindowMessage& m) { return static_cast<intptr_t>(m.id) * 2; };
    const WindowHandle handle = router.Register(&target);

    EXPECT_TRUE(router.PostMessage(handle, 0x464, 1, 2, Payload()));
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(router.DeliverPending(), 1u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(router.SendMessage(handle, 21, 0, 0), 42);
    EXPECT_EQ(router.SendMessage(handle + 1, 21, 0, 0, Payload()), 0);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(router.PostMessage(handle + 1, 1, 0, 0, Payload()));
    EXPECT_EQ(router.DroppedCount(), 1u);
    EXPECT_EQ(destroyed, 3);
    ASSERT_EQ(target.received.size(), 2u);
    EXPECT_EQ(target.received[0].wParam, 1u);
    EXPECT_EQ(target.received[0].lParam, 2);
}

}  // namespace

TEST_F(MessageRouterTest, PendingForCountsOneWindowUntilADrainTakesItsMessages) {
    RecordingTarget first, second;
    const WindowHandle hFirst = router.Register(&first);
    const WindowHandle hSecond = router.Register(&second);
    for (int i = 0; i < 3; ++i) router.PostMessage(hFirst, Msg(1));
    router.PostMessage(hSecond, Msg(2));
    EXPECT_EQ(router.PendingFor(hFirst), 3u);
    EXPECT_EQ(router.PendingFor(hSecond), 1u);
    EXPECT_EQ(router.PendingFor(hSecond + 100), 0u) << "a dead handle has nothing pending";
    router.DeliverPending();
    EXPECT_EQ(router.PendingFor(hFirst), 0u);
    router.PostMessage(hFirst, Msg(1));
    router.Unregister(hFirst);
    EXPECT_EQ(router.PendingFor(hFirst), 0u);
}

TEST_F(MessageRouterTest, ProducerWaitingForRoomIsWokenByTheDrainAndCutShortByStop) {
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    for (int i = 0; i < 5; ++i) router.PostMessage(handle, Msg(1));
    Event stop(EventReset::Manual);
    EXPECT_TRUE(router.WaitUntilPendingBelow(handle, 6, stop)) << "room already";

    std::atomic<bool> done{false};
    bool result = false;
    std::thread producer([&] {
        result = router.WaitUntilPendingBelow(handle, 5, stop);
        done = true;
    });
    // The producer cannot get past the wait while five messages are pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    router.DeliverPending();
    producer.join();
    EXPECT_TRUE(result);

    for (int i = 0; i < 5; ++i) router.PostMessage(handle, Msg(1));
    std::thread stopped([&] { result = router.WaitUntilPendingBelow(handle, 5, stop); });
    stop.Set();
    stopped.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(router.PendingFor(handle), 5u);
}

TEST_F(MessageRouterTest, ProducerWaitingForRoomIsCutShortByItsSecondEventAsByStop) {
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    for (int i = 0; i < 5; ++i) router.PostMessage(handle, Msg(1));
    Event stop(EventReset::Manual);
    Event cut(EventReset::Manual);
    EXPECT_TRUE(router.WaitUntilPendingBelow(handle, 6, stop, cut)) << "room already";
    bool result = true;
    std::thread producer([&] { result = router.WaitUntilPendingBelow(handle, 5, stop, cut); });
    cut.Set();
    producer.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(stop.IsSet());
    EXPECT_EQ(router.PendingFor(handle), 5u);
}
