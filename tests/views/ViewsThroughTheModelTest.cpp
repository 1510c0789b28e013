// Views take their packets from the receiver model alone: none subscribes on the I/O layer or
// hears its connection events, and the model's feed is the one that follows the inputs.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flexio/ConnectionEvents.h"
#include "flexio/ForwardingReceiverLink.h"
#include "frameapi/MessageViewMessages.h"
#include "model/ReceiverModelFeed.h"
#include "tests/support/FakeInputsFixture.h"
#include "tests/supportqt/FakeTabHost.h"
#include "tests/supportqt/TestView.h"

namespace {

// Counts the subscriptions made through it, per window and name.
class CountingLink : public ForwardingReceiverLink {
  public:
    using ForwardingReceiverLink::ForwardingReceiverLink;
    // Counts before forwarding, so a subscription the link refuses is still counted.
    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override {
        ++subscriptions[{window, name}];
        return ForwardingReceiverLink::SubscribeWindow(deviceId, name, window);
    }
    // Keyed by window and message name; FeedSubscriptions reads the feed's ALL entry.
    std::map<std::pair<WindowHandle, std::string>, int> subscriptions;
};

// Lists the windows registered for connection events through it.
class CountingEvents : public ConnectionEvents {
  public:
    explicit CountingEvents(ConnectionEvents& events) : events_(events) {}
    // Records each window before passing it on; unregistering is passed on without a record.
    bool RegisterEventWindow(WindowHandle window) override {
        registered.push_back(window);
        return events_.RegisterEventWindow(window);
    }
    void UnregisterEventWindow(WindowHandle window) override { events_.UnregisterEventWindow(window); }
    std::vector<WindowHandle> registered;

  private:
    ConnectionEvents& events_;
};

class ViewsThroughTheModelTest : public FakeInputsFixture {
  protected:
    // A view shown as a tab, on the watched link and events.
    TestView& ShownView(const std::vector<std::string>& names) {
        // Built on viewServices, so any subscription or event registration the view made on the
        // I/O layer would be counted in viewLink or viewEvents. The show message then makes it a
        // shown tab.
        views.push_back(std::make_unique<TestView>(viewServices, model, &host));
        TestView& view = *views.back();
        for (const std::string& name : names) EXPECT_TRUE(view.AddSubscription(name));
        router.Router().SendMessage(view.GetWindowHandle(), WM_SHOW_MESSAGE_VIEW, 0, 1);
        return view;
    }
    // Returns the feed's subscriptions for its own window under ALL, or 0 if there are none.
    int FeedSubscriptions() const {
        const auto found = feedLink.subscriptions.find({feed.Handle(), "ALL"});
        return found != feedLink.subscriptions.end() ? found->second : 0;
    }

    // Members are built in declaration order, so viewLink and viewEvents exist before viewServices
    // binds to them, and feedLink exists before feed. They are destroyed in reverse, so views goes
    // before host and feed.
    CountingLink viewLink{configurator->Link()};
    CountingEvents viewEvents{configurator->Events()};
    const ReceiverWindowServices viewServices{router, viewLink, viewEvents, prompter, model};
    CountingLink feedLink{configurator->Link()};
    // The feed gets its own counting link but the plain configurator events, so only its
    // subscriptions are watched.
    ReceiverModelFeed feed{{router, feedLink, configurator->Events(), prompter, model}, model};
    FakeTabHost host;
    std::vector<std::unique_ptr<TestView>> views;
};

TEST_F(ViewsThroughTheModelTest, AViewGetsItsMessageThroughTheModelWithoutTheIoLayer) {
    TestView& view = ShownView({"[PVT2B]", "[OK]"});
    FakeDevice* port = OpenSerial();
    // The view asked only for [PVT2B] and [OK], so the [VERSION] line must not reach it.
    Deliver(port, "[PVT2B]data\r\n");
    Deliver(port, "[VERSION]1.0\r\n");
    ASSERT_EQ(view.seen.size(), 1u);
    EXPECT_EQ(view.seen[0].name, "[PVT2B]");
    // The message keeps the id of the serial input it came from.
    EXPECT_EQ(view.seen[0].sourceId, configurator->Channel(kPort).GetSerialInputId());
    EXPECT_TRUE(viewLink.subscriptions.empty()) << "the view subscribes nothing on the I/O layer";
    EXPECT_TRUE(viewEvents.registered.empty()) << "the view does not follow the inputs";
}

TEST_F(ViewsThroughTheModelTest, TheFeedAloneFollowsANewInputOnceForViewsShownBeforeAndAfterIt) {
    TestView& before = ShownView({"[PVT2B]"});
    FakeDevice* port = OpenSerial();
    TestView& after = ShownView({"[PVT2B]"});
    Deliver(port, "[PVT2B]one\r\n");
    EXPECT_EQ(before.seen.size(), 1u);
    EXPECT_EQ(after.seen.size(), 1u);
    // One input opened between the two views gives exactly one feed subscription, not one per
    // view.
    EXPECT_EQ(FeedSubscriptions(), 1) << "one subscription of the feed on the opened input";
    EXPECT_TRUE(viewLink.subscriptions.empty());
    EXPECT_TRUE(viewEvents.registered.empty());
}

TEST_F(ViewsThroughTheModelTest, AViewTakesOnlyNamesTheRegistryLists) {
    views.push_back(std::make_unique<TestView>(viewServices, model, &host));
    // A name the message registry does not list is refused and leaves the view's subscriptions
    // empty.
    EXPECT_FALSE(views.back()->AddSubscription("[NOSUCH]"));
    EXPECT_TRUE(views.back()->GetSubscriptions().empty());
}

}  // namespace
