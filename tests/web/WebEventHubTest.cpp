/*
 * Checks WebEventHub, which fans each published named event out to the queue of every open
 * subscription and remembers the last event of each name for newcomers. Subscribe returns a shared
 * Subscription whose Take(ms) waits up to that many milliseconds and returns what is queued. Each
 * queue holds at most kQueueLimit events; the oldest go first and are counted by Dropped().
 * Closing the hub, or one subscription, wakes a waiting Take and stops further delivery to it. A
 * subscription its owner released is not kept alive by the hub.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/WaitUntil.h"
#include "web/WebEventHub.h"

namespace {

// Name and data are joined with a space, so one vector comparison checks both.
std::vector<std::string> Names(const std::vector<WebEventHub::Event>& events) {
    std::vector<std::string> names;
    for (const WebEventHub::Event& event : events) names.push_back(event.name + " " + event.data);
    return names;
}

TEST(WebEventHubTest, ANewSubscriberGetsTheLastEventOfEachNameFirst) {
    WebEventHub hub;
    hub.Publish("state", "{\"n\":1}");
    hub.Publish("base", "{\"mode\":\"off\"}");
    hub.Publish("state", "{\"n\":2}");
    const auto subscription = hub.Subscribe();
    // The replay keeps the order in which names first appeared: "state" comes before "base"
    // although its kept data, n:2, was published after "base", and n:1 is gone.
    EXPECT_EQ(Names(subscription->Take(0)),
              (std::vector<std::string>{"state {\"n\":2}", "base {\"mode\":\"off\"}"}));
    hub.Publish("line", "{\"line\":\"x\"}");
    // kHangGuardMs bounds the wait, so a missing event fails the test instead of hanging it.
    EXPECT_EQ(Names(subscription->Take(kHangGuardMs)), (std::vector<std::string>{"line {\"line\":\"x\"}"}));
}

TEST(WebEventHubTest, ASubscriberThatFallsBehindLosesItsOldestEventsAndIsToldHowMany) {
    WebEventHub hub;
    const auto slow = hub.Subscribe();
    const auto fast = hub.Subscribe();
    const size_t extra = 5;
    // The fast subscriber drains every eighth publication, while the slow one never reads.
    for (size_t i = 0; i < WebEventHub::kQueueLimit + extra; ++i) {
        hub.Publish("line", std::to_string(i));
        if (i % 8 == 0) fast->Take(0);
    }
    const std::vector<WebEventHub::Event> kept = slow->Take(0);
    ASSERT_EQ(kept.size(), WebEventHub::kQueueLimit);
    // With extra 5, events "0" to "4" were pushed out, so the kept run is "5" through
    // kQueueLimit+4.
    EXPECT_EQ(kept.front().data, std::to_string(extra));
    EXPECT_EQ(kept.back().data, std::to_string(WebEventHub::kQueueLimit + extra - 1));
    EXPECT_EQ(slow->Dropped(), extra);
    EXPECT_EQ(fast->Dropped(), 0u);
}

TEST(WebEventHubTest, CloseWakesAWaitingReaderAndLaterPublicationsGoNowhere) {
    WebEventHub hub;
    const auto subscription = hub.Subscribe();
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        // The reader would otherwise wait a full minute, so returning promptly shows Close woke
        // it.
        subscription->Take(60 * 1000);
        returned = true;
    });
    hub.Close();
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); }));
    reader.join();
    EXPECT_TRUE(subscription->Closed());
    hub.Publish("state", "{}");
    // An event published after the close reaches no queue.
    EXPECT_TRUE(subscription->Take(0).empty());
    // A subscriber that comes after the close is closed from the start.
    EXPECT_TRUE(hub.Subscribe()->Closed());
}

TEST(WebEventHubTest, ClosingOneSubscriptionLeavesTheOthersRunning) {
    WebEventHub hub;
    const auto leaving = hub.Subscribe();
    const auto staying = hub.Subscribe();
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        leaving->Take(60 * 1000);
        returned = true;
    });
    // Closing a single subscription wakes its own reader as the hub close does.
    leaving->Close();
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); }));
    reader.join();
    hub.Publish("state", "{\"n\":3}");
    // The closed subscription receives nothing, while the other still gets the event.
    EXPECT_TRUE(leaving->Take(0).empty());
    EXPECT_EQ(Names(staying->Take(kHangGuardMs)), (std::vector<std::string>{"state {\"n\":3}"}));
}

TEST(WebEventHubTest, ASubscriberThatWentAwayIsNotKeptAlive) {
    WebEventHub hub;
    std::weak_ptr<WebEventHub::Subscription> gone;
    {
        const auto subscription = hub.Subscribe();
        // Only the weak reference outlives the block, so the Publish below would have to keep the
        // subscription alive for it to survive.
        gone = subscription;
    }
    hub.Publish("state", "{}");
    EXPECT_TRUE(gone.expired());
}

}  // namespace
