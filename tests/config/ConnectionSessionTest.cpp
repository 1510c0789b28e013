// The connection session without any window: what it opens, subscribes and sends through the
// receiver's port and link, its ticks on a fake timer and clock, and what it tells its observers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "connection/BaudRates.h"
#include "connection/ConnectionSession.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOConfiguratorErrors.h"
#include "flexio/FlexIOMessages.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FakeReceiverPortControl.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/MakePacket.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"

namespace {

constexpr const char* kPort = "/dev/ttyUSB0";

// Records what the session shows, one word per call.
struct RecordingObserver : ConnectionSessionObserver {
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override {
        if (change == ConnectionChange::kPhase) shown.push_back(PhaseWord(state.phase));
        if (change == ConnectionChange::kLinkMade) shown.push_back("close");
        if (change == ConnectionChange::kConnectFailed) shown.push_back("failure: " + state.message);
        if (change == ConnectionChange::kLinkLost) shown.push_back("lost");
    }
    static std::string PhaseWord(ConnectionPhase phase) {
        return phase == ConnectionPhase::kOpening     ? "opening"
               : phase == ConnectionPhase::kConnected ? "connected"
                                                      : "disconnected";
    }
    bool AskUseSilentPort(const std::string&) override {
        shown.push_back("question");
        return asks;
    }
    bool asks = false;
    std::vector<std::string> shown;
};

class ConnectionSessionTest : public ::testing::Test {
  protected:
    // SetSerialPort selects kPort with parity "None" and both line flags off, which is why every
    // serial open below expects "...,N,ZEPH,0,0"; the fake port control is told the same port is
    // the connected one.
    ConnectionSessionTest() {
        session.AddObserver(&observer);
        session.SetSerialPort({kPort, "None", false, false});
        port.connectedPort = kPort;
        // The I/O layer's view of the port: open under this id once the session opened it.
        link.serialId = 7;
    }
    // The destructor body runs before any member is destroyed, and the observer is declared after
    // the session, so it is destroyed first; removing it here keeps the session from holding a
    // pointer to a dead observer.
    ~ConnectionSessionTest() override { session.RemoveObserver(&observer); }

    // A line from the receiver on its serial input, as the model's feed hands it to the model.
    void Receive(const std::string& line) { ReceiveFrom(link.serialId, line); }
    // The reply takes the same path a real one does: the packet's name, type and bytes go to the
    // model under sourceId, so a reply given the network id counts as arriving on the network
    // input and one given the serial id on the serial input.
    void ReceiveFrom(int sourceId, const std::string& line) {
        const CQZTFlexIOPacket packet = MakePacket(line);
        model.Take(packet.GetName(), sourceId, packet.GetType(), packet.GetData(), packet.GetLength());
    }
    // Posts a connection event on the receiver channel to the session's window handle, then drains
    // the queue so the session has handled it before the call returns; deviceId chooses which open
    // device the failure is about.
    void PostFailure(int event, int deviceId) {
        auto info = std::make_unique<FlexIOConnectionInfo>();
        info->deviceId = deviceId;
        info->event = event;
        info->channel = CQZTFlexIOConfigurator::kReceiverChannel;
        ASSERT_TRUE(router.Router().PostMessage(session.GetWindowHandle(), WM_FLEXIO_CONNECTION,
                                                uintptr_t(deviceId), event, std::move(info)));
        router.Router().Drain();
    }
    // Seconds pass; the session's timer ticks once a second while it runs.
    void Seconds(int count) {
        // The clock moves before the timer fires, so each tick sees the new time: Seconds(3) after
        // Connect is three ticks at one, two and three seconds.
        for (int i = 0; i < count; ++i) {
            clock.Advance(std::chrono::seconds(1));
            timer.Fire();
        }
    }
    // Each send becomes the input's name, a space and the bytes, for example "serial [PING]\r\n",
    // so tests compare whole sends as strings.
    std::vector<std::string> Sent() const {
        std::vector<std::string> texts;
        for (const FakeReceiverLink::Sent& sent : link.sent) texts.push_back(sent.input + " " + sent.bytes);
        return texts;
    }
    // True while the session is waiting for a reply of this name on the receiver port.
    bool Subscribed(const std::string& name) const {
        return session.AwaitsReply(HandshakeInput::kReceiverPort, name);
    }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    FakeReceiverLink link;
    FakeReceiverPortControl port;
    FakeClock clock;
    FakeRepeatingTimer timer;
    // The session writes the port name and rate it connected at here; tests read them back after a
    // connect.
    ReceiverPortSettings receiverPort;
    TestReceiverModel model;
    // The link fake fills both link slots of the services, the places the end-to-end tests give
    // the configurator's Link() and Events().
    const ReceiverWindowServices services{router, link, link, prompter, model};
    // Members are built in declaration order, so the session is constructed after every object it
    // is handed.
    ConnectionSession session{services, port, timer, clock, receiverPort};
    RecordingObserver observer;
};

TEST_F(ConnectionSessionTest, ASerialConnectPingsAndConnectsOnTheReply) {
    ASSERT_TRUE(session.IsIdle());
    // Connect opens the serial port at the default 57600, subscribes to the ping reply, sends one
    // ping at once and starts the tick timer.
    session.Connect();
    ASSERT_EQ(port.serialOpens.size(), 1u);
    EXPECT_EQ(port.serialOpens[0].config, "/dev/ttyUSB0,57600,N,ZEPH,0,0");
    EXPECT_TRUE(port.serialOpens[0].overlapped);
    EXPECT_TRUE(Subscribed("[PING]"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"serial [PING]\r\n"});
    EXPECT_TRUE(timer.IsActive());
    EXPECT_EQ(timer.PeriodMs(), ConnectionSession::kTickPeriodMs);
    EXPECT_FALSE(session.IsIdle());

    // The reply ends the handshake: the timer stops, the subscription is dropped and the observer
    // sees "connected" then "close" from the link-made change.
    Receive("[PING]\r\n");
    EXPECT_TRUE(session.IsConnected());
    EXPECT_FALSE(timer.IsActive());
    EXPECT_FALSE(Subscribed("[PING]"));
    EXPECT_EQ(observer.shown, (std::vector<std::string>{"opening", "connected", "close"}));
    EXPECT_EQ(receiverPort.portName, kPort);
    EXPECT_EQ(receiverPort.baudRate, 57600);
    EXPECT_EQ(session.ConnectedPortName(), kPort);

    // Disconnect closes the serial port exactly once and returns the session to idle.
    session.Disconnect();
    EXPECT_EQ(port.serialCloses, 1);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_TRUE(session.IsIdle());
    EXPECT_EQ(observer.shown.back(), "disconnected");
}

// One row per way the silent-port question can end; connected is the expected outcome, and answer
// is used only when observerAsks is set.
struct SilentCase {
    const char* title;
    bool observerAsks;
    bool answer;  // when asked
    bool connected;
};

class SilentPortTest : public ConnectionSessionTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentPortTest, ThreeUnansweredPingsPutTheQuestion) {
    const SilentCase& c = GetParam();
    observer.asks = c.observerAsks;
    // The first ping goes out on Connect and one more on each of the next two ticks, three in all;
    // the third tick with still no reply sends nothing more and gives up on the port.
    session.Connect();
    Seconds(2);
    EXPECT_EQ(Sent().size(), 3u) << "a ping a second up to three";
    EXPECT_EQ(observer.shown.back(), "opening");
    Seconds(1);
    EXPECT_EQ(Sent().size(), 3u);
    EXPECT_EQ(observer.shown.back(), c.observerAsks ? "question" : "disconnected");
    EXPECT_FALSE(timer.IsActive());
    // AskUseSilentPort returning true means the question is put: the session then waits with it
    // pending, and the answer arrives later through OnSilentPortAnswer.
    if (c.observerAsks) {
        EXPECT_TRUE(session.Handshake().IsQuestionPending());
        session.OnSilentPortAnswer(c.answer);
    }
    EXPECT_EQ(session.IsConnected(), c.connected);
    // Only a yes keeps the port open; a no, or nobody to ask, closes it once and leaves the
    // session idle.
    EXPECT_EQ(port.serialCloses, c.connected ? 0 : 1);
    EXPECT_EQ(session.IsIdle(), !c.connected);
}

INSTANTIATE_TEST_SUITE_P(Answers, SilentPortTest,
                         ::testing::Values(SilentCase{"NoOneToAsk", false, false, false},
                                           SilentCase{"AnsweredNo", true, false, false},
                                           SilentCase{"AnsweredYes", true, true, true}),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(ConnectionSessionTest, TheBaudSearchMovesOnAfterThreeSilentSecondsAndConnectsWhereTheReceiverAnswers) {
    // A baud search opens at the default 57600 like Connect, but sends version queries instead of
    // pings.
    session.AutoBaud();
    ASSERT_EQ(session.Handshake().Mode(), LINK_COM_BAUD_SEARCH);
    EXPECT_EQ(port.serialOpens.at(0).config, "/dev/ttyUSB0,57600,N,ZEPH,0,0");
    Seconds(2);
    EXPECT_TRUE(port.reconfigures.empty());
    // The third silent second moves the search on by reconfiguring the open port, not closing and
    // reopening it, to 115200, the next rate in the search order.
    Seconds(1);
    // 57600 was asked three times: the search goes on at the next rate.
    ASSERT_EQ(port.reconfigures.size(), 1u);
    EXPECT_EQ(port.reconfigures[0], "/dev/ttyUSB0,115200,N,ZEPH,0,0");
    const std::vector<std::string> sent = Sent();
    // Four queries: three unanswered at 57600 and the first at 115200.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "serial [VERSION]\r\n"), 4);

    // A version reply ends the search and switches to ping mode at the rate that answered; the
    // ping reply then connects, and 115200 is the rate written back.
    Receive("[VERSION]RECEIVER,SIMRX,1.0\r\n");
    EXPECT_EQ(session.Handshake().Mode(), LINK_COM_PING);
    EXPECT_EQ(Sent().back(), "serial [PING]\r\n");
    Receive("[PING]\r\n");
    EXPECT_TRUE(session.IsConnected());
    EXPECT_EQ(receiverPort.baudRate, 115200);
    EXPECT_EQ(session.Handshake().BaudIndex(), BaudIndexOf(115200));
}

TEST_F(ConnectionSessionTest, BluetoothKeepsAliveAndOpensTheLineAgainWhenTheReceiverFallsSilent) {
    // Choosing Bluetooth tells the port control, and the handshake and keep-alive then use
    // "[PIOPING]" rather than "[PING]".
    session.SelectLinkKind(LINK_BLUETOOTH);
    EXPECT_TRUE(port.bluetooth);
    session.Connect();
    ASSERT_EQ(port.serialOpens.size(), 1u);
    EXPECT_FALSE(port.serialOpens[0].overlapped) << "a Bluetooth line is polled";
    EXPECT_TRUE(Subscribed("[PIOPING]"));
    Receive("[PIOPING]\r\n");
    ASSERT_TRUE(session.IsConnected());

    // A keep-alive every six seconds.
    Seconds(5);
    EXPECT_TRUE(link.sent.empty());
    Seconds(1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"serial [PIOPING]\r\n"});
    EXPECT_EQ(session.Handshake().BluetoothState(), BTCYCLE_REPLY);
    // Unanswered: the line is closed six seconds later and opened again eleven after that, at the
    // same rate, while the link still counts as connected.
    Seconds(6);
    EXPECT_EQ(port.serialCloses, 1);
    EXPECT_EQ(session.Handshake().BluetoothState(), BTCYCLE_REOPEN);
    EXPECT_TRUE(session.IsConnected());
    Seconds(10);
    EXPECT_EQ(port.serialOpens.size(), 1u);
    Seconds(1);
    ASSERT_EQ(port.serialOpens.size(), 2u);
    EXPECT_EQ(port.serialOpens[1].config, port.serialOpens[0].config);
    EXPECT_EQ(session.Handshake().BluetoothState(), BTCYCLE_PING);
    EXPECT_TRUE(Subscribed("[PIOPING]"));

    session.Disconnect();
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(timer.IsActive());
    // Disconnect stops the timer, so twenty more seconds of ticks start no further open.
    Seconds(20);
    EXPECT_EQ(port.serialOpens.size(), 2u) << "no re-open after Disconnect";
}

TEST_F(ConnectionSessionTest, AFailureOfTheOpenPortEndsTheLinkAndAnOldOneChangesNothing) {
    session.Connect();
    Receive("[PING]\r\n");
    ASSERT_TRUE(session.IsConnected());
    // The session acts only on a failure whose device id is the one the link now reports for the
    // serial input, so an id one past it leaves the link up.
    PostFailure(FLEXIO_SERIAL_FAILED, link.serialId + 1);
    EXPECT_TRUE(session.IsConnected()) << "a device replaced since";
    // The matching failure closes the serial port once and the observer sees "lost".
    PostFailure(FLEXIO_SERIAL_FAILED, link.serialId);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(port.serialCloses, 1);
    EXPECT_EQ(observer.shown.back(), "lost");
}

TEST_F(ConnectionSessionTest, ANetworkLinkKeepsItsSettingsForTheLoaders) {
    session.SelectLinkKind(LINK_ETHERNET);
    // The false flag selects TCP: the open string ends in socket type 1 and IsNetworkTcp reports
    // true.
    session.SetNetwork({"127.0.0.1", "5017", false});
    link.networkId = 9;
    session.Connect();
    EXPECT_EQ(port.ethernetOpens, std::vector<std::string>{"127.0.0.1,5017,1"});
    EXPECT_EQ(session.NetworkSettings(), "127.0.0.1,5017,1");
    EXPECT_TRUE(session.IsNetworkTcp());
    EXPECT_EQ(Sent(), std::vector<std::string>{"network [PING]\r\n"});
    // The reply must come from the network input's id; the connected port then reads "ETH "
    // followed by the host.
    ReceiveFrom(link.networkId, "[PING]ETH2\r\n");
    EXPECT_TRUE(session.IsConnected());
    EXPECT_EQ(session.ConnectedPortName(), "ETH 127.0.0.1");
}

TEST_F(ConnectionSessionTest, APortThatWillNotOpenIsToldWithTheReason) {
    // The open fails and the fake reports a serial-open error with EACCES; the message starts with
    // that errno's text, then "opening" and the port, and no "opening" phase is shown before it.
    port.openTakes = false;
    port.lastFailure = {kErrSerialOpen, EACCES, ""};
    session.Connect();
    ASSERT_EQ(observer.shown.size(), 2u);
    EXPECT_EQ(observer.shown[0].rfind("failure: Permission denied opening /dev/ttyUSB0", 0), 0u)
        << observer.shown[0];
    EXPECT_EQ(observer.shown[1], "disconnected");
    EXPECT_TRUE(session.IsIdle());
}

TEST_F(ConnectionSessionTest, DisconnectWithNoLinkClosesWhatALoaderLeftOpen) {
    // With no connection, Disconnect still closes each input the link reports open, here serial id
    // 7 and network id 9.
    link.networkId = 9;
    session.Disconnect();
    EXPECT_EQ(port.serialCloses, 1);
    EXPECT_EQ(port.ethernetCloses, 1);
    // With both ids at -1 there is nothing open, and a second Disconnect closes nothing.
    link.serialId = -1;
    link.networkId = -1;
    session.Disconnect();
    EXPECT_EQ(port.serialCloses, 1);
    EXPECT_EQ(port.ethernetCloses, 1);
}

TEST_F(ConnectionSessionTest, ARateSelectedFromOutsideIsTheOneTheNextConnectOpensAt) {
    // 14400 is not in the rate table, so it is refused; 9600 is accepted, written to receiverPort
    // and used by the next open.
    EXPECT_FALSE(session.SelectBaudRate(14400));
    ASSERT_TRUE(session.SelectBaudRate(9600));
    EXPECT_EQ(receiverPort.baudRate, 9600);
    ASSERT_TRUE(session.IsIdle());
    session.Connect();
    EXPECT_EQ(port.serialOpens.at(0).config, "/dev/ttyUSB0,9600,N,ZEPH,0,0");
}

}  // namespace
