/*
 * Drives ReceiverSubscriptions against FakeReceiverLink, which records each (device, name)
 * subscription it holds and counts calls made with -1, for another window, or that unsubscribe
 * nothing. Sequence cases set the input ids the link reports, hand over connection events that may
 * be stale, and enable, disable or resubscribe, then compare the held set with every name on the
 * listed devices. Further tests cover names added later, refused subscriptions, repeated enabling
 * and destruction. Send cases check that commands and bytes go to every open receiver input and
 * that one accepting input is enough.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flexio/FlexIOMessages.h"
#include "flexio/ReceiverSubscriptions.h"
#include "tests/support/FakeReceiverLink.h"

namespace {

// Handed to the helper and set as the fake's expected window, so any call for another handle is
// counted as foreign.
constexpr WindowHandle kWindow = 42;
const std::vector<std::string> kNames = {"[PVT1B]", "[OK]"};

using Held = std::set<std::pair<int, std::string>>;

// Every name on each of the devices.
Held On(const std::vector<int>& deviceIds) {
    // For example On({5, 6}) gives four pairs: both names on device 5 and both on device 6.
    Held held;
    for (int id : deviceIds) {
        for (const std::string& name : kNames) held.insert({id, name});
    }
    return held;
}

class ReceiverSubscriptionsTest : public ::testing::Test {
  protected:
    // The fake compares each call's window with this to count foreign ones.
    ReceiverSubscriptionsTest() { inputs.expectedWindow = kWindow; }

    // The names are added right after construction, before any enabling, so they subscribe on
    // nothing yet.
    ReceiverSubscriptions& Make(unsigned sources = ReceiverSubscriptions::kAllSources) {
        subscriptions = std::make_unique<ReceiverSubscriptions>(inputs, kWindow, sources);
        for (const std::string& name : kNames) subscriptions->Add(name);
        return *subscriptions;
    }

    // Nothing made with -1 or for another window, nothing unsubscribed that was not subscribed,
    // and nothing left behind once the helper is gone.
    void ExpectCleanEnd() {
        // Destroying the helper must unsubscribe all it holds, leaving the fake empty.
        subscriptions.reset();
        EXPECT_TRUE(inputs.subscriptions.empty());
        EXPECT_EQ(inputs.anyDeviceCalls, 0);
        EXPECT_EQ(inputs.foreignWindowCalls, 0);
        EXPECT_EQ(inputs.strayUnsubscribes, 0);
    }

    FakeReceiverLink inputs;
    // A port of another serial channel: the receiver link never lists it.
    int otherChannelPort = -1;
    std::unique_ptr<ReceiverSubscriptions> subscriptions;
};

// One step of a sequence: an input opens or closes in the configurator now, a connection event
// is handed over (maybe long after), or the window acts.
struct Step {
    // For kSetId, a is the SubscriptionInput and b the id; for kEvent, a is the event and b the
    // device id; other ops use neither.
    enum Op { kSetId, kEvent, kEnable, kDisable, kSubscribeAll } op;
    int a = 0;
    int b = 0;
};

enum SubscriptionInput { kReceiverPort, kChannel1Port, kPlayback, kNetwork };

// The id stands for what the configurator reports now; -1 means the input is closed.
Step SetId(SubscriptionInput input, int id) { return {Step::kSetId, input, id}; }
Step Event(int event, int deviceId) { return {Step::kEvent, event, deviceId}; }
Step Enable() { return {Step::kEnable}; }
Step Disable() { return {Step::kDisable}; }
Step SubscribeAll() { return {Step::kSubscribeAll}; }

struct SequenceCase {
    const char* name;
    unsigned sources;
    std::vector<Step> steps;
    // Compared through On, so every listed device must hold every name and nothing else may be
    // held.
    std::vector<int> heldOn;  // devices that hold every name afterwards
};

// Gives test output the case name rather than a dump of its fields.
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class ReceiverSubscriptionsSequenceTest : public ReceiverSubscriptionsTest,
                                          public ::testing::WithParamInterface<SequenceCase> {
  protected:
    void Run(const Step& step) {
        switch (step.op) {
            case Step::kSetId:
                *IdOf(SubscriptionInput(step.a)) = step.b;
                break;
            case Step::kEvent:
                // OnConnectionEvent takes the device id first, the reverse of the order kept in
                // Step.
                subscriptions->OnConnectionEvent(step.b, step.a);
                break;
            case Step::kEnable:
                subscriptions->SetEnabled(true);
                break;
            case Step::kDisable:
                subscriptions->SetEnabled(false);
                break;
            case Step::kSubscribeAll:
                subscriptions->SubscribeAll();
                break;
        }
    }

    // Returns where each input's current id lives, in the fake link or, for channel 1's port, in
    // the fixture.
    int* IdOf(SubscriptionInput input) {
        switch (input) {
            case kReceiverPort:
                return &inputs.serialId;
            case kChannel1Port:
                return &otherChannelPort;
            case kPlayback:
                return &inputs.playbackId;
            case kNetwork:
                return &inputs.networkId;
        }
        // Reached only for a value outside the enum.
        return nullptr;
    }
};

constexpr unsigned kAll = ReceiverSubscriptions::kAllSources;

// Ids set by SetId are what the link reports when an event is handled, so an event naming an id no
// longer current must not leave names on it. In LateOpenAfterCloseAndReopenWereHandled the port is
// already 7 when a stale open of 5 arrives after 7's open, and only 7 holds names. In
// SubscribeAllWithoutEnabling the names are made on 6, but the close that follows is ignored while
// disabled, so 6 still holds them.
const SequenceCase kSequences[] = {
    {"ReceiverPortOpened", kAll, {Enable(), SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5)}, {5}},
    {"ReceiverPortClosed",
     kAll,
     {Enable(), SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5), SetId(kReceiverPort, -1),
      Event(FLEXIO_SERIAL_CLOSED, 5)},
     {}},
    {"ReopenedInOrder",
     kAll,
     {Enable(), SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5), SetId(kReceiverPort, 7),
      Event(FLEXIO_SERIAL_CLOSED, 5), Event(FLEXIO_SERIAL_OPENED, 7)},
     {7}},
    {"LateOpenAfterCloseAndReopenWereHandled",
     kAll,
     {Enable(), SetId(kReceiverPort, 7), Event(FLEXIO_SERIAL_CLOSED, 5), Event(FLEXIO_SERIAL_OPENED, 7),
      Event(FLEXIO_SERIAL_OPENED, 5)},
     {7}},
    {"LateCloseOfTheOldIdAfterTheNewOpen",
     kAll,
     {Enable(), SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5), SetId(kReceiverPort, 7),
      Event(FLEXIO_SERIAL_OPENED, 7), Event(FLEXIO_SERIAL_CLOSED, 5)},
     {7}},
    {"ReopenedTwiceBeforeAnyEventWasHandled",
     kAll,
     {Enable(), SetId(kReceiverPort, 9), Event(FLEXIO_SERIAL_OPENED, 5), Event(FLEXIO_SERIAL_CLOSED, 5),
      Event(FLEXIO_SERIAL_OPENED, 7), Event(FLEXIO_SERIAL_CLOSED, 7), Event(FLEXIO_SERIAL_OPENED, 9)},
     {9}},
    {"OpenedAndClosedBeforeTheOpenWasHandled",
     kAll,
     {Enable(), Event(FLEXIO_SERIAL_OPENED, 5), Event(FLEXIO_SERIAL_CLOSED, 5)},
     {}},
    {"EventsOfAnotherSerialChannelChangeNothing",
     kAll,
     {Enable(), SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5), SetId(kChannel1Port, 6),
      Event(FLEXIO_SERIAL_OPENED, 6), Event(FLEXIO_SERIAL_CLOSED, 6), Event(FLEXIO_SERIAL_FAILED, 6)},
     {5}},
    {"AnotherChannelOpeningWhileTheReceiverPortIsClosed",
     kAll,
     {Enable(), SetId(kChannel1Port, 6), Event(FLEXIO_SERIAL_OPENED, 6)},
     {}},
    {"ReceiverPortFailed",
     kAll,
     {Enable(), SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5), SetId(kReceiverPort, -1),
      Event(FLEXIO_SERIAL_FAILED, 5)},
     {}},
    {"PlaybackOpenedAndClosed",
     kAll,
     {Enable(), SetId(kPlayback, 8), Event(FLEXIO_PLAYBACK_OPENED, 8), SetId(kPlayback, -1),
      Event(FLEXIO_PLAYBACK_CLOSED, 8), SetId(kPlayback, 10), Event(FLEXIO_PLAYBACK_OPENED, 10)},
     {10}},
    {"PlaybackEnded",
     kAll,
     {Enable(), SetId(kPlayback, 8), Event(FLEXIO_PLAYBACK_OPENED, 8), SetId(kPlayback, -1),
      Event(FLEXIO_PLAYBACK_ENDED, 8)},
     {}},
    {"PlaybackFailed",
     kAll,
     {Enable(), SetId(kPlayback, 8), Event(FLEXIO_PLAYBACK_OPENED, 8), SetId(kPlayback, -1),
      Event(FLEXIO_PLAYBACK_FAILED, 8)},
     {}},
    {"NetworkOpenedAndClosed",
     kAll,
     {Enable(), SetId(kNetwork, 6), Event(FLEXIO_ETHERNET_OPENED, 6), SetId(kNetwork, -1),
      Event(FLEXIO_ETHERNET_CLOSED, 6)},
     {}},
    {"NetworkFailed",
     kAll,
     {Enable(), SetId(kNetwork, 6), Event(FLEXIO_ETHERNET_OPENED, 6), SetId(kNetwork, -1),
      Event(FLEXIO_ETHERNET_FAILED, 6)},
     {}},
    {"NetworkThatNeverConnectedIsDroppedOnItsFailure",
     kAll,
     {SetId(kNetwork, 6), Enable(), SetId(kNetwork, -1), Event(FLEXIO_ETHERNET_FAILED, 6)},
     {}},
    {"LogEventsChangeNothing",
     kAll,
     {Enable(), SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5), Event(FLEXIO_LOG_OPENED, 5),
      Event(FLEXIO_LOG_CLOSED, 5), Event(FLEXIO_LOG_FAILED, 5), Event(99, 5)},
     {5}},
    {"EventsNamingAnotherInputsDeviceChangeNothing",
     kAll,
     {Enable(), SetId(kReceiverPort, 5), SetId(kNetwork, 6), Event(FLEXIO_SERIAL_OPENED, 5),
      Event(FLEXIO_ETHERNET_OPENED, 6), Event(FLEXIO_ETHERNET_CLOSED, 5), Event(FLEXIO_PLAYBACK_ENDED, 6),
      Event(FLEXIO_SERIAL_CLOSED, 6), Event(FLEXIO_PLAYBACK_OPENED, 5)},
     {5, 6}},
    {"EveryInputOpen",
     kAll,
     {SetId(kReceiverPort, 5), SetId(kPlayback, 8), SetId(kNetwork, 6), Enable()},
     {5, 6, 8}},
    {"InputsNotFollowedAreLeftAlone",
     ReceiverSubscriptions::kSerialSource | ReceiverSubscriptions::kNetworkSource,
     {SetId(kPlayback, 8), Enable(), Event(FLEXIO_PLAYBACK_OPENED, 8), SetId(kReceiverPort, 5),
      Event(FLEXIO_SERIAL_OPENED, 5)},
     {5}},
    {"OnlyTheNetworkFollowed",
     ReceiverSubscriptions::kNetworkSource,
     {SetId(kReceiverPort, 5), SetId(kNetwork, 6), Enable(), Event(FLEXIO_SERIAL_OPENED, 5)},
     {6}},
    {"DisabledIgnoresEvents", kAll, {SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5)}, {}},
    {"DisableDropsWhatWasMadeAfterTheInputReopened",
     kAll,
     {SetId(kReceiverPort, 5), SetId(kNetwork, 6), Enable(), SetId(kReceiverPort, 7), Disable()},
     {}},
    {"DisabledWhileTheInputReopenedThenEnabled",
     kAll,
     {SetId(kReceiverPort, 5), Enable(), Disable(), SetId(kReceiverPort, 7), Event(FLEXIO_SERIAL_CLOSED, 5),
      Event(FLEXIO_SERIAL_OPENED, 7), Enable()},
     {7}},
    {"SubscribeAllMovesToTheInputOpenNow",
     kAll,
     {Enable(), SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5), SetId(kReceiverPort, 7),
      SubscribeAll()},
     {7}},
    {"SubscribeAllDropsAnInputClosedSince",
     kAll,
     {Enable(), SetId(kReceiverPort, 5), Event(FLEXIO_SERIAL_OPENED, 5), SetId(kReceiverPort, -1),
      SubscribeAll()},
     {}},
    {"SubscribeAllWithoutEnabling",
     kAll,
     {SetId(kNetwork, 6), SubscribeAll(), Event(FLEXIO_ETHERNET_CLOSED, 6)},
     {6}},
};

}  // namespace

// Each case ends with ExpectCleanEnd, so stale events must also never lead to a call with -1 or to
// unsubscribing something not subscribed.
TEST_P(ReceiverSubscriptionsSequenceTest, HoldsTheNamesOnTheInputsOpenNow) {
    Make(GetParam().sources);
    for (const Step& step : GetParam().steps) Run(step);
    EXPECT_EQ(inputs.subscriptions, On(GetParam().heldOn));
    ExpectCleanEnd();
}

// The third argument makes each instance's name the case's own name.
INSTANTIATE_TEST_SUITE_P(Sequences, ReceiverSubscriptionsSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

// A name added while nothing is held is only remembered; once enabled with inputs 5 and 6 open, a
// new name goes onto both at once.
TEST_F(ReceiverSubscriptionsTest, NameAddedLaterIsSubscribedOnTheHeldInputsAtOnce) {
    ReceiverSubscriptions& s = Make();
    s.Add("[ALM1B]");
    EXPECT_TRUE(inputs.subscriptions.empty()) << "nothing held yet";
    inputs.serialId = 5;
    inputs.networkId = 6;
    s.SetEnabled(true);
    s.Add("[EPHEM1B]");
    // Names keep the order they were added in, starting with the two Make adds.
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"[PVT1B]", "[OK]", "[ALM1B]", "[EPHEM1B]"}));
    Held expected = On({5, 6});
    for (int id : {5, 6}) {
        expected.insert({id, "[ALM1B]"});
        expected.insert({id, "[EPHEM1B]"});
    }
    EXPECT_EQ(inputs.subscriptions, expected);
    // Closing device 6 drops every name there, including the one added last.
    s.OnConnectionEvent(6, FLEXIO_ETHERNET_CLOSED);
    EXPECT_EQ(inputs.subscriptions.count({6, "[EPHEM1B]"}), 0u);
    ExpectCleanEnd();
}

// The fake refuses [OK], so only [PVT1B] is held on port 5.
TEST_F(ReceiverSubscriptionsTest, RefusedSubscriptionIsNotUnsubscribed) {
    inputs.refusedName = "[OK]";
    ReceiverSubscriptions& s = Make();
    inputs.serialId = 5;
    s.SetEnabled(true);
    EXPECT_EQ(inputs.subscriptions, (Held{{5, "[PVT1B]"}}));
    // On close only the name actually held is unsubscribed; strayUnsubscribes in ExpectCleanEnd
    // would count the refused one.
    s.OnConnectionEvent(5, FLEXIO_SERIAL_CLOSED);
    EXPECT_TRUE(inputs.subscriptions.empty());
    ExpectCleanEnd();
}

// Two names on the single open port give two subscribe calls.
TEST_F(ReceiverSubscriptionsTest, RepeatedEnableAndOpenEventsSubscribeNothingTwice) {
    ReceiverSubscriptions& s = Make();
    inputs.serialId = 5;
    s.SetEnabled(true);
    const int calls = inputs.subscribeCalls;
    EXPECT_EQ(calls, 2);
    s.SetEnabled(true);
    // Enabling again, an open event for the held port and SubscribeAll must each find nothing left
    // to subscribe.
    s.OnConnectionEvent(5, FLEXIO_SERIAL_OPENED);
    s.SubscribeAll();
    EXPECT_EQ(inputs.subscribeCalls, calls);
    EXPECT_TRUE(s.IsEnabled());
    s.SetEnabled(false);
    EXPECT_FALSE(s.IsEnabled());
    ExpectCleanEnd();
}

// Enabling with port 5 and playback 8 open holds both names on each.
TEST_F(ReceiverSubscriptionsTest, DestroyingDropsWhatItHolds) {
    inputs.serialId = 5;
    inputs.playbackId = 8;
    Make().SetEnabled(true);
    EXPECT_EQ(inputs.subscriptions, On({5, 8}));
    // The port is gone from the configurator; its id is what the subscriptions were made on.
    inputs.serialId = -1;
    // Destruction must unsubscribe on the ids the names were made on, not on the -1 the link now
    // reports.
    ExpectCleanEnd();
}

namespace {

// reached lists the inputs a send reaches, in the order tried; taken is what the send call
// returns.
struct SendCase {
    const char* name;
    bool receiverPortOpen;
    bool networkOpen;
    bool serialTakes;
    bool networkTakes;
    std::vector<std::string> reached;
    bool taken;
};

void PrintTo(const SendCase& c, std::ostream* out) { *out << c.name; }

class ReceiverSubscriptionsSendTest : public ReceiverSubscriptionsTest,
                                      public ::testing::WithParamInterface<SendCase> {
  protected:
    // Closed inputs keep the fake's default id; serialTakes and networkTakes decide whether each
    // input accepts what it is sent.
    ReceiverSubscriptionsSendTest() {
        if (GetParam().receiverPortOpen) inputs.serialId = 5;
        if (GetParam().networkOpen) inputs.networkId = 6;
        inputs.serialTakes = GetParam().serialTakes;
        inputs.networkTakes = GetParam().networkTakes;
    }

    // Checks that every send carried exactly these bytes and returns the inputs reached, in order.
    std::vector<std::string> Reached(const std::string& bytes) const {
        std::vector<std::string> reached;
        for (const auto& sent : inputs.sent) {
            EXPECT_EQ(sent.bytes, bytes);
            reached.push_back(sent.input);
        }
        return reached;
    }
};

// The serial port is tried before the network and a refusal does not stop the next try; a send
// counts as taken when at least one open input accepts, as in PortRefusesNetworkTakes, and fails
// when none is open or all refuse.
const SendCase kSends[] = {
    {"NothingOpen", false, false, true, true, {}, false},
    {"ReceiverPortOnly", true, false, true, true, {"serial"}, true},
    {"NetworkOnly", false, true, true, true, {"network"}, true},
    {"Both", true, true, true, true, {"serial", "network"}, true},
    {"PortRefusesNetworkTakes", true, true, false, true, {"serial", "network"}, true},
    {"PortTakesNetworkRefuses", true, true, true, false, {"serial", "network"}, true},
    {"BothRefuse", true, true, false, false, {"serial", "network"}, false},
    {"PortRefusesAlone", true, false, false, true, {"serial"}, false},
};

}  // namespace

TEST_P(ReceiverSubscriptionsSendTest, CommandReachesEveryOpenInputAndNoClosedOne) {
    // Whatever inputs a window follows, commands go to the receiver.
    ReceiverSubscriptions& s = Make(ReceiverSubscriptions::kPlaybackSource);
    EXPECT_EQ(s.SendCommand("[VERSION]\r\n"), GetParam().taken);
    EXPECT_EQ(Reached("[VERSION]\r\n"), GetParam().reached);
}

TEST_P(ReceiverSubscriptionsSendTest, BytesReachEveryOpenInputAndNoClosedOne) {
    ReceiverSubscriptions& s = Make();
    // The zero byte in the middle checks that the length given is sent, not text up to the first
    // zero.
    const char frame[] = {'\x01', '\0', '\x02'};
    EXPECT_EQ(s.SendBytes(frame, 3), GetParam().taken);
    EXPECT_EQ(Reached(std::string(frame, 3)), GetParam().reached);
}

// Names each instance after its case, as for the sequences.
INSTANTIATE_TEST_SUITE_P(Inputs, ReceiverSubscriptionsSendTest, ::testing::ValuesIn(kSends),
                         [](const auto& info) { return std::string(info.param.name); });
