#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/MessageViewFixture.h"
#include "views/CMessageViewBase.h"

namespace {

class CMessageViewBaseTest : public MessageViewFixture {};

const std::string kPvt2 = "[PVT2B]data\r\n";

}  // namespace

TEST_F(CMessageViewBaseTest, StartsAsAHiddenChildOfItsOwnerWithTheBaseValues) {
    TestView& v = MakeView({"[PVT2B]"});
    EXPECT_EQ(v.parentWidget(), &host);
    EXPECT_TRUE(v.isHidden());
    EXPECT_FALSE(v.IsViewShown());
    EXPECT_NE(v.GetWindowHandle(), kNoWindow);
    EXPECT_TRUE(router.Router().IsWindow(v.GetWindowHandle()));
    EXPECT_EQ(v.GetViewId(), 61230);
    v.SetViewId(50112);
    EXPECT_EQ(v.GetViewId(), 50112);
    EXPECT_EQ(v.GetTabParam(), 1);
    EXPECT_EQ(v.GetViewFlags(), 2);
    v.SetViewFlags(5);
    EXPECT_EQ(v.GetViewFlags(), 5);
    EXPECT_TRUE(v.GetTitle().isEmpty());
    v.SetTitle("Position");
    EXPECT_EQ(v.GetTitle(), "Position");
}

TEST_F(CMessageViewBaseTest, NamesAreOnlySubscribedOnceTheViewIsShown) {
    TestView& v = MakeView({"[PVT2B]", "[OK]", "[PVT2B]"});
    EXPECT_EQ(v.GetSubscriptions(), (std::vector<std::string>{"[PVT2B]", "[OK]", "[PVT2B]"}));
    FakeDevice* port = OpenSerial();
    Deliver(port, kPvt2);
    EXPECT_TRUE(v.seen.empty());
}

TEST_F(CMessageViewBaseTest, ShowingTwiceSubscribesOncePerSourceAndSelectsTheTabEachTime) {
    TestView& v = MakeView({"[PVT2B]", "[OK]"});
    v.SetTitle("Position");
    FakeDevice* port = OpenSerial();
    FakeDevice* network = OpenNetwork();
    FakeDevice* playback = OpenPlayback();

    EXPECT_EQ(Show(true), 0);
    EXPECT_EQ(Show(true), 0);
    EXPECT_TRUE(v.IsViewShown());
    const FakeTabHost::Call shown{true, "Position", &v};
    EXPECT_EQ(host.calls, (std::vector<FakeTabHost::Call>{shown, shown}));

    Deliver(port, kPvt2);
    Deliver(port, "[OK]\r\n");
    Deliver(network, kPvt2);
    Deliver(playback, kPvt2);
    Deliver(port, "[PVT1A]x\r\n");
    EXPECT_EQ(SeenNames(), (std::vector<std::string>{"[PVT2B]", "[OK]", "[PVT2B]", "[PVT2B]"}));
    ASSERT_EQ(v.seen.size(), 4u);
    EXPECT_EQ(v.seen[0].sourceId, configurator->Channel(kPort).GetSerialInputId());
    EXPECT_EQ(v.seen[2].sourceId, configurator->Ethernet().Id());
    EXPECT_EQ(v.seen[3].sourceId, configurator->Playback().GetPlaybackFileId());
}

TEST_F(CMessageViewBaseTest, HidingUnsubscribesFromEverySourceAndRemovesTheTab) {
    TestView& v = MakeView({"[PVT2B]"});
    v.SetTitle("Position");
    FakeDevice* port = OpenSerial();
    FakeDevice* network = OpenNetwork();
    Show(true);
    Show(false);
    EXPECT_FALSE(v.IsViewShown());
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[1], (FakeTabHost::Call{false, "Position", &v}));
    Deliver(port, kPvt2);
    Deliver(network, kPvt2);
    EXPECT_TRUE(v.seen.empty());
}

TEST_F(CMessageViewBaseTest, SourceOpenedWhileShownIsSubscribedExactlyOnce) {
    TestView& v = MakeView({"[PVT2B]"});
    Show(true);
    FakeDevice* port = OpenSerial();
    FakeDevice* network = OpenNetwork();
    FakeDevice* playback = OpenPlayback();
    Deliver(port, kPvt2);
    Deliver(network, kPvt2);
    Deliver(playback, kPvt2);
    EXPECT_EQ(v.seen.size(), 3u);

    // The port goes and comes back: its subscriptions went with the old device.
    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    port = OpenSerial();
    Deliver(port, kPvt2);
    EXPECT_EQ(v.seen.size(), 4u);
    EXPECT_EQ(v.seen.back().sourceId, configurator->Channel(kPort).GetSerialInputId());
}

TEST_F(CMessageViewBaseTest, ClosedSourceEventUnsubscribesThatSourceOnly) {
    TestView& v = MakeView({"[PVT2B]"});
    FakeDevice* port = OpenSerial();
    FakeDevice* network = OpenNetwork();
    Show(true);
    const uintptr_t networkId = uintptr_t(configurator->Ethernet().Id());
    // The feed follows the inputs for every view.
    router.Router().SendMessage(modelFeed.Handle(), WM_FLEXIO_CONNECTION, networkId, FLEXIO_ETHERNET_CLOSED);
    router.Router().SendMessage(modelFeed.Handle(), WM_FLEXIO_CONNECTION,
                                uintptr_t(configurator->Channel(kPort).GetSerialInputId()), FLEXIO_LOG_CLOSED);
    Deliver(port, kPvt2);
    Deliver(network, kPvt2);
    ASSERT_EQ(v.seen.size(), 1u);
    EXPECT_EQ(v.seen[0].sourceId, configurator->Channel(kPort).GetSerialInputId());
}

TEST_F(CMessageViewBaseTest, LateCloseOfAnOldPortKeepsTheSubscriptionsOnTheNewOne) {
    TestView& v = MakeView({"[PVT2B]"});
    Show(true);
    FakeDevice* port = OpenSerial();
    const int oldId = configurator->Channel(kPort).GetSerialInputId();
    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    port = OpenSerial();
    ASSERT_NE(configurator->Channel(kPort).GetSerialInputId(), oldId);

    // The old port's close, handed over once more after the new port's open.
    router.Router().SendMessage(modelFeed.Handle(), WM_FLEXIO_CONNECTION, uintptr_t(oldId),
                                FLEXIO_SERIAL_CLOSED);
    Deliver(port, kPvt2);
    ASSERT_EQ(v.seen.size(), 1u);
    EXPECT_EQ(v.seen[0].sourceId, configurator->Channel(kPort).GetSerialInputId());
}

namespace {

struct HiddenCase {
    int flags;
    bool followsWhileHidden;
};

void PrintTo(const HiddenCase& c, std::ostream* out) { *out << "flags " << c.flags; }

class CMessageViewBaseHiddenTest : public MessageViewFixture,
                                   public ::testing::WithParamInterface<HiddenCase> {};

}  // namespace

TEST_P(CMessageViewBaseHiddenTest, HiddenViewFollowsConnectionEventsOnlyWithFlagBit0) {
    TestView& v = MakeView({"[PVT2B]"});
    v.SetViewFlags(GetParam().flags);
    FakeDevice* port = OpenSerial();
    Deliver(port, kPvt2);
    EXPECT_EQ(v.seen.size(), GetParam().followsWhileHidden ? 1u : 0u);

    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    port = OpenSerial();
    Deliver(port, kPvt2);
    EXPECT_EQ(v.seen.size(), GetParam().followsWhileHidden ? 2u : 0u);

    // Shown later, it subscribes on the port that is open now.
    Show(true);
    size_t before = v.seen.size();
    Deliver(port, kPvt2);
    EXPECT_EQ(v.seen.size(), before + 1);

    // Hidden again, only bit 0 keeps the subscriptions.
    Show(false);
    before = v.seen.size();
    Deliver(port, kPvt2);
    EXPECT_EQ(v.seen.size(), before + (GetParam().followsWhileHidden ? 1u : 0u));
}

INSTANTIATE_TEST_SUITE_P(Flags, CMessageViewBaseHiddenTest,
                         ::testing::Values(HiddenCase{2, false}, HiddenCase{0, false}, HiddenCase{5, true},
                                           HiddenCase{1, true}),
                         [](const auto& info) { return "Flags" + std::to_string(info.param.flags); });

TEST_F(CMessageViewBaseTest, BecomingVisibleSubscribesWithoutMakingTheViewShown) {
    TestView& v = MakeView({"[PVT2B]"});
    FakeDevice* port = OpenSerial();
    host.show();
    v.show();
    EXPECT_FALSE(v.IsViewShown());
    Deliver(port, kPvt2);
    EXPECT_EQ(v.seen.size(), 1u);
    v.hide();
    Deliver(port, kPvt2);
    EXPECT_EQ(v.seen.size(), 2u) << "only the tab command unsubscribes";
}

TEST_F(CMessageViewBaseTest, TabHostIsTheParentElseTheOwner) {
    FakeTabHost other;
    QWidget plain;
    TestView& v = MakeView({"[PVT2B]"});
    // Hands the view back to the fixture before the local parents go.
    struct Unparent {
        TestView& view;
        ~Unparent() { view.setParent(nullptr); }
    } unparent{v};
    v.setParent(&other);
    Show(true);
    EXPECT_EQ(other.calls.size(), 1u);
    EXPECT_TRUE(host.calls.empty());

    v.setParent(&plain);
    Show(false);
    EXPECT_EQ(other.calls.size(), 1u);
    ASSERT_EQ(host.calls.size(), 1u) << "the owner, when the parent is no tab host";
    EXPECT_FALSE(host.calls[0].show);
}

TEST_F(CMessageViewBaseTest, ViewWithoutParentOrOwnerStillSubscribes) {
    TestView& v = MakeView({"[PVT2B]"}, nullptr);
    FakeDevice* port = OpenSerial();
    EXPECT_EQ(Show(true), 0);
    EXPECT_TRUE(v.IsViewShown());
    Deliver(port, kPvt2);
    EXPECT_EQ(v.seen.size(), 1u);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(CMessageViewBaseTest, SendCommandGoesToEveryOpenInput) {
    TestView& v = MakeView({});
    EXPECT_FALSE(v.SendCommand("[VERSION]\r\n")) << "no input open";
    FakeDevice* port = OpenSerial();
    EXPECT_TRUE(v.SendCommand("[VERSION]\r\n"));
    FakeDevice* network = OpenNetwork();
    OpenPlayback();
    EXPECT_TRUE(v.SendCommand("[PING]\r\n"));
    EXPECT_EQ(port->Packets(), (std::vector<std::string>{"[VERSION]\r\n", "[PING]\r\n"}));
    EXPECT_EQ(network->Packets(), std::vector<std::string>{"[PING]\r\n"});
}

TEST_F(CMessageViewBaseTest, DestroyedViewLeavesNoSubscriptionOrEventWindowBehind) {
    TestView& v = MakeView({"[PVT2B]"});
    FakeDevice* port = OpenSerial();
    Show(true);
    const WindowHandle handle = v.GetWindowHandle();
    view.reset();
    EXPECT_FALSE(router.Router().IsWindow(handle));
    const uint64_t dropped = router.Router().DroppedCount();
    Deliver(port, kPvt2);
    OpenNetwork();
    EXPECT_EQ(router.Router().DroppedCount(), dropped) << "nothing posted to the dead window";
}

TEST_F(CMessageViewBaseTest, ViewSmallerThanItsContentScrolls) {
    TestView& v = MakeView({});
    auto* big = new QLabel("contents", v.Content());
    big->setMinimumSize(800, 600);
    v.Content()->setMinimumSize(800, 600);
    host.resize(1200, 1000);
    host.show();
    v.show();
    auto* area = v.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);

    const auto settle = [] {
        PumpEvents();
    };
    v.resize(400, 300);
    settle();
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    v.resize(1000, 800);
    settle();
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(v.Content()->palette().color(QPalette::Window), QColor(Qt::white));
}
