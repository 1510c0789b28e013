// The connection handshake on a fake host and a fake clock: one OnTick per second of the clock.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "connection/BaudRates.h"
#include "connection/ConnectionHandshake.h"
#include "connection/ReceiverPortSettings.h"
#include "tests/config/FakeHandshakeHost.h"
#include "tests/support/FakeClock.h"

namespace {

// Sent while a network link closes, and the tests count how often it goes out.
constexpr const char* kClear = "[ETHVCOM]ON,0.0.0.0,0\r\n";

// A handshake on a fake host and a fake clock, with the steps the tests share.
struct HandshakeBench {
    // One second passes and the timer ticks (the dialog's timer ticks only while it runs).
    void Tick() {
        // Once the handshake stops the timer, further ticks only move the clock, which lets a test
        // show that nothing more happens.
        clock.Advance(std::chrono::seconds(1));
        if (host.timerRunning) handshake.OnTick();
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) Tick();
    }
    // An ASSERT in this helper ends only the helper when it fails, and the calling test carries
    // on.
    void StartNetworkLink() {
        handshake.SelectLinkKind(LINK_ETHERNET);
        handshake.Connect();
        ASSERT_EQ(handshake.NetState(), NETLINK_PINGING);
    }
    // The ping reply's text becomes the remote socket name that later ETHVCOM lines are matched
    // against.
    void ConnectNetworkLink(const std::string& pingReply) {
        StartNetworkLink();
        handshake.OnPacket("[PING]", pingReply);
        ASSERT_EQ(handshake.NetState(), NETLINK_CONNECTED);
    }

    // Members are built in declaration order, so clock, host and receiverPort exist before the
    // handshake takes references to them.
    FakeClock clock;
    FakeHandshakeHost host;
    // These starting values are ones no Connect would write, so a test can see whether the
    // settings were overwritten.
    ReceiverPortSettings receiverPort{"/dev/previous", -1, "N"};
    ConnectionHandshake handshake{host, clock, receiverPort};
};

class ConnectionHandshakeTest : public ::testing::Test, protected HandshakeBench {};

// Connect opens the host's default port at 57600 and sends the first ping. Each tick adds one
// more, and a reply ends the exchange at once.
TEST_F(ConnectionHandshakeTest, AReplyToTheSecondPingConnectsWithoutAQuestion) {
    handshake.Connect();
    EXPECT_EQ(host.openSerial, "/dev/ttyUSB0,57600,N,ZEPH,0,0");
    EXPECT_EQ(handshake.Mode(), LINK_COM_PING);
    EXPECT_TRUE(host.subscribed.count("port:[PING]"));
    Tick();
    // Two pings: the one sent at Connect and the one from the first tick.
    EXPECT_EQ(handshake.PingRequests(), 2);

    handshake.OnPacket("[PING]", "[PING]1\r\n");
    EXPECT_TRUE(handshake.IsConnected());
    EXPECT_EQ(handshake.PingRequests(), 0);
    EXPECT_EQ(handshake.Mode(), LINK_COM);
    EXPECT_EQ(host.LastShown(), "connected");
    EXPECT_FALSE(host.subscribed.count("port:[PING]"));
    EXPECT_FALSE(host.timerRunning);
    // The timer is off, so these ticks reach no OnTick and no question can come.
    Ticks(5);
    EXPECT_EQ(host.questions, 0);
    EXPECT_EQ(host.Sent(), (std::vector<std::string>{"[PING]\r\n", "[PING]\r\n"}));
}

// Connect and the first two ticks send three pings. The third tick asks the question instead of
// sending a fourth ping, and it stops the timer. Yes keeps the silent port open and connected,
// while No closes it and asks the host to refresh its port list.
TEST_F(ConnectionHandshakeTest, SilenceAsksAtThreeSecondsAndTheAnswerDecides) {
    struct Case {
        bool useSilentPort;
        bool connected;
        bool portOpen;
    } cases[] = {{true, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        FakeHandshakeHost caseHost;
        FakeClock caseClock;
        ReceiverPortSettings casePort;
        ConnectionHandshake machine(caseHost, caseClock, casePort);
        machine.Connect();
        for (int second = 1; second <= 3; ++second) {
            EXPECT_EQ(caseHost.questions, 0) << "asked before second " << second;
            caseClock.Advance(std::chrono::seconds(1));
            machine.OnTick();
        }
        EXPECT_EQ(caseHost.questions, 1);
        EXPECT_EQ(caseHost.Sent(), std::vector<std::string>(3, "[PING]\r\n"));
        EXPECT_FALSE(caseHost.timerRunning);
        EXPECT_TRUE(machine.IsQuestionPending());

        machine.OnSilentPortAnswer(c.useSilentPort);
        EXPECT_EQ(machine.IsConnected(), c.connected);
        EXPECT_EQ(!caseHost.openSerial.empty(), c.portOpen);
        EXPECT_EQ(machine.Mode(), LINK_COM);
        EXPECT_EQ(caseHost.LastShown(), c.connected ? "connected" : "disconnected");
        EXPECT_EQ(caseHost.CallsStartingWith("refresh ports").size(), c.connected ? 0u : 1u);
    }
}

// The search sends [VERSION] once a second, three times at each rate, before it moves on. The
// order is 57600, 115200, then 1200 upward, so a receiver at 19200 is reached after 18 unanswered
// requests.
TEST_F(ConnectionHandshakeTest, BaudSearchFindsAReceiverAt19200WithTheExactSendSequence) {
    host.serialChoice = {"/dev/ttyUSB0", "Even", true, false};
    handshake.AutoBaud();
    EXPECT_EQ(handshake.Mode(), LINK_COM_BAUD_SEARCH);
    // The simulated receiver answers only at 19200: each send is recorded with the port's rate.
    std::vector<std::string> sequence;
    size_t seen = 0;
    for (int second = 0; second < 40 && !handshake.IsConnected(); ++second) {
        // An answer may make the machine send at once: read the sends again after each one.
        for (; seen < host.Sent().size(); ++seen) {
            const std::string sent = host.Sent()[seen];
            // The rate is the second field of the connection string. /dev/ttyUSB0 and its comma
            // take 13 characters, so the rate is read from index 13 up to the next comma, which
            // holds only for this port name.
            const std::string rate = host.openSerial.substr(13, host.openSerial.find(',', 13) - 13);
            // Each send loses its CR LF and gets the port's current rate, for example
            // [VERSION]@57600.
            sequence.push_back(sent.substr(0, sent.size() - 2) + "@" + rate);
            if (rate != "19200") continue;
            // This answer makes the machine send [PING] at once, and the inner loop then reads and
            // answers it in the same second.
            if (sent == "[VERSION]\r\n") handshake.OnPacket("[VERSION]", "[VERSION]RECEIVER,X,1\r\n");
            if (sent == "[PING]\r\n") handshake.OnPacket("[PING]", "[PING]1\r\n");
        }
        if (!handshake.IsConnected()) Tick();
    }
    std::vector<std::string> expected;
    for (const char* rate : {"57600", "115200", "1200", "2400", "4800", "9600"}) {
        for (int i = 0; i < 3; ++i) expected.push_back(std::string("[VERSION]@") + rate);
    }
    expected.push_back("[VERSION]@19200");
    expected.push_back("[PING]@19200");
    EXPECT_EQ(sequence, expected);
    EXPECT_TRUE(handshake.IsConnected());
    // Index 4 is the 19200 entry of the rate table.
    EXPECT_EQ(handshake.BaudIndex(), 4);
    // The chosen port's parity, Even, appears as E.
    EXPECT_EQ(host.openSerial, "/dev/ttyUSB0,19200,E,ZEPH,1,0");
    EXPECT_EQ(receiverPort.baudRate, 19200);
    EXPECT_EQ(receiverPort.portName, "/dev/ttyUSB0");
    EXPECT_EQ(receiverPort.parity, "E");
    EXPECT_FALSE(host.subscribed.count("port:[VERSION]"));
}

// Eight rates at three requests each make 24 [VERSION] sends and seven reconfigurations. The 24th
// tick closes the port and stops the timer instead of sending.
TEST_F(ConnectionHandshakeTest, BaudSearchGivesUpAfter24Seconds) {
    handshake.AutoBaud();
    Ticks(23);
    EXPECT_EQ(handshake.Mode(), LINK_COM_BAUD_SEARCH);
    EXPECT_FALSE(host.openSerial.empty());
    Tick();
    EXPECT_EQ(handshake.Mode(), LINK_COM);
    EXPECT_TRUE(host.openSerial.empty());
    EXPECT_FALSE(host.timerRunning);
    EXPECT_FALSE(handshake.IsConnected());
    EXPECT_EQ(host.LastShown(), "disconnected");
    EXPECT_EQ(host.Sent(), std::vector<std::string>(24, "[VERSION]\r\n"));
    EXPECT_EQ(host.CallsStartingWith("reconfigure").size(), 7u);
    EXPECT_EQ(host.CallsStartingWith("failure").size(), 0u);  // ends without a message
}

// In the ping phase only a [PING] reply counts, so the question still comes on the third tick.
TEST_F(ConnectionHandshakeTest, AVersionLineDuringThePingPhaseIsIgnored) {
    handshake.Connect();
    handshake.OnPacket("[VERSION]", "[VERSION]RECEIVER,X,1\r\n");
    EXPECT_FALSE(handshake.IsConnected());
    EXPECT_EQ(handshake.Mode(), LINK_COM_PING);
    Ticks(3);
    EXPECT_EQ(host.questions, 1);
}

// A Bluetooth port opens at once but counts as connected only after a [PIOPING] reply. Answering
// each request as it appears over 60 seconds gives ten answers, one every six seconds, and the
// port is never closed.
TEST_F(ConnectionHandshakeTest, BluetoothAnsweredKeepsItsPortOpen) {
    handshake.SelectLinkKind(LINK_BLUETOOTH);
    handshake.Connect();
    EXPECT_EQ(host.openSerial, "/dev/ttyUSB0,57600,N,ZEPH,0,0");
    EXPECT_EQ(host.CallsStartingWith("open").back(), "open /dev/ttyUSB0,57600,N,ZEPH,0,0 polled");
    EXPECT_FALSE(handshake.IsConnected());
    size_t answered = 0;
    for (int second = 1; second <= 60; ++second) {
        Tick();
        const std::vector<std::string> sent = host.Sent();
        for (; answered < sent.size(); ++answered) handshake.OnPacket("[PIOPING]", "[PIOPING]BT\r\n");
    }
    EXPECT_EQ(answered, 10u);  // one every 6 s
    EXPECT_TRUE(handshake.IsConnected());
    EXPECT_EQ(host.CallsStartingWith("close").size(), 0u);
}

// Each way of connecting calls CloseWhenConnected exactly once: COM after its ping reply, USB on
// opening, and Bluetooth already at Connect.
TEST_F(ConnectionHandshakeTest, EachLinkKindAsksToCloseTheDialogOnceWhenItIsMade) {
    const struct Case {
        const char* kind;
        std::function<void(HandshakeBench&)> connect;
    } cases[] = {
        {"COM",
         [](HandshakeBench& t) {
             t.handshake.Connect();
             t.handshake.OnPacket("[PING]", "[PING]1\r\n");
         }},
        {"USB",
         [](HandshakeBench& t) {
             t.handshake.SelectLinkKind(LINK_USB);
             t.handshake.Connect();
         }},
        {"Ethernet",
         [](HandshakeBench& t) {
             // The ping reply connects, and the ETHVCOM line with the same socket name follows it.
             t.ConnectNetworkLink("[PING]ETH2\r\n");
             t.handshake.OnPacket("[ETHVCOM]", "[ETHVCOM]ON,10.1.1.9,5017,ETH2\r\n");
         }},
        {"Bluetooth",
         [](HandshakeBench& t) {
             t.handshake.SelectLinkKind(LINK_BLUETOOTH);
             t.handshake.Connect();
             // At Connect already, before the first reply.
             EXPECT_EQ(t.host.CallsStartingWith("when connected: close dialog").size(), 1u);
             // Six seconds bring the first [PIOPING] request, which the next line answers.
             t.Ticks(6);
             t.handshake.OnPacket("[PIOPING]", "[PIOPING]BT\r\n");
         }},
    };
    for (const Case& c : cases) {
        HandshakeBench t;
        c.connect(t);
        EXPECT_TRUE(t.handshake.IsConnected()) << c.kind;
        EXPECT_EQ(t.host.CallsStartingWith("when connected: close dialog").size(), 1u) << c.kind;
    }
}

// Each answered keep-alive shows connected again, while the close-dialog request stays at the
// single one made at Connect. The prefix connected does not match that record, which begins with
// when.
TEST_F(ConnectionHandshakeTest, BluetoothKeepAliveRepliesShowTheConnectedLookWithoutClosingTheDialog) {
    handshake.SelectLinkKind(LINK_BLUETOOTH);
    handshake.Connect();
    ASSERT_EQ(host.CallsStartingWith("when connected: close dialog").size(), 1u);
    for (int period = 0; period < 5; ++period) {
        Ticks(6);
        ASSERT_EQ(handshake.BluetoothState(), BTCYCLE_REPLY);
        handshake.OnPacket("[PIOPING]", "[PIOPING]BT\r\n");
    }
    EXPECT_EQ(host.CallsStartingWith("connected").size(), 5u);
    EXPECT_EQ(host.CallsStartingWith("when connected: close dialog").size(), 1u);
}

TEST_F(ConnectionHandshakeTest, ALostBluetoothLineStaysConnectedAndTheCycleReopensItsPort) {
    handshake.SelectLinkKind(LINK_BLUETOOTH);
    handshake.Connect();
    Ticks(6);
    handshake.OnPacket("[PIOPING]", "[PIOPING]BT\r\n");
    ASSERT_TRUE(handshake.IsConnected());
    const size_t shownBefore = host.calls.size();

    // A lost Bluetooth line reports false and stays connected. The port closes, the cycle waits to
    // re-open it, and the timer keeps running.
    EXPECT_FALSE(handshake.LinkLost());
    EXPECT_TRUE(handshake.IsConnected());
    EXPECT_TRUE(host.openSerial.empty());
    EXPECT_EQ(handshake.BluetoothState(), BTCYCLE_REOPEN);
    EXPECT_TRUE(host.timerRunning);
    Ticks(5);
    // A second report of the same loss does not put the re-open off.
    EXPECT_FALSE(handshake.LinkLost());
    Ticks(5);
    EXPECT_TRUE(host.openSerial.empty());
    // The re-open comes 11 seconds after the first loss, because the second LinkLost five seconds
    // in did not restart the count.
    Tick();  // 11 s after the loss
    EXPECT_EQ(host.CallsStartingWith("open").back(), "open /dev/ttyUSB0,57600,N,ZEPH,0,0 polled");
    EXPECT_EQ(handshake.BluetoothState(), BTCYCLE_PING);
    EXPECT_TRUE(host.subscribed.count("port:[PIOPING]"));
    EXPECT_TRUE(handshake.IsConnected());
    // No disconnected is shown at any point after the loss.
    for (size_t i = shownBefore; i < host.calls.size(); ++i) EXPECT_NE(host.calls[i], "disconnected");

    // Six seconds after the re-open the next keep-alive goes out, and the cycle waits for its
    // reply.
    Ticks(6);
    EXPECT_EQ(host.Sent().back(), "[PIOPING]\r\n");
    EXPECT_EQ(handshake.BluetoothState(), BTCYCLE_REPLY);
}

// Timeline: the request goes out at 6 s, the port closes at 12 s after six unanswered seconds, and
// it re-opens at 23 s, 11 seconds after the close.
TEST_F(ConnectionHandshakeTest, BluetoothSilentClosesAndReopens) {
    handshake.SelectLinkKind(LINK_BLUETOOTH);
    handshake.Connect();
    Ticks(5);
    EXPECT_TRUE(host.Sent().empty());
    Tick();  // 6 s
    EXPECT_EQ(host.Sent(), std::vector<std::string>{"[PIOPING]\r\n"});
    EXPECT_EQ(handshake.BluetoothState(), BTCYCLE_REPLY);
    Ticks(5);
    EXPECT_FALSE(host.openSerial.empty());
    Tick();  // 12 s: 6 s after the unanswered request
    EXPECT_TRUE(host.openSerial.empty());
    EXPECT_EQ(handshake.BluetoothState(), BTCYCLE_REOPEN);
    Ticks(10);
    EXPECT_TRUE(host.openSerial.empty());
    Tick();  // 23 s: 11 s after the close
    EXPECT_EQ(host.openSerial, "/dev/ttyUSB0,57600,N,ZEPH,0,0");
    EXPECT_EQ(host.CallsStartingWith("open").back(), "open /dev/ttyUSB0,57600,N,ZEPH,0,0 polled");
    EXPECT_EQ(handshake.BluetoothState(), BTCYCLE_PING);
    EXPECT_TRUE(host.subscribed.count("port:[PIOPING]"));
}

// Each way of losing the port is tried at each rate, to check that the re-open uses the rate the
// link has now.
TEST(ConnectionHandshakeBluetoothRateTest, TheCycleReopensThePortAtTheRateOfTheLink) {
    // How the port went away: silence after a keep-alive, or a line that hung up.
    const struct Case {
        const char* name;
        // For silence, lose() spends six ticks reaching the next keep-alive. Then six unanswered
        // seconds close the port and 11 more re-open it, hence 6 + 11. A hang-up closes at once
        // and needs only the 11.
        std::function<void(HandshakeBench&)> lose;
        // Seconds from the end of lose() to the re-open.
        int reopenAfter;
    } cases[] = {
        {"silence", [](HandshakeBench& t) { t.Ticks(6); }, 6 + 11},
        {"hang-up", [](HandshakeBench& t) { EXPECT_FALSE(t.handshake.LinkLost()); }, 11},
    };
    // The rate chosen at Connect, or the one the link was moved to since (a profile or a loader
    // moving the receiver's port through the frame).
    const struct Rate {
        int connectIndex;
        int movedTo;  // 0: not moved
        const char* reopened;
    } rates[] = {
        {7, 0, "open /dev/ttyUSB0,115200,N,ZEPH,0,0 polled"},
        {3, 0, "open /dev/ttyUSB0,9600,N,ZEPH,0,0 polled"},
        {7, 19200, "open /dev/ttyUSB0,19200,N,ZEPH,0,0 polled"},
    };
    for (const Case& c : cases) {
        for (const Rate& rate : rates) {
            HandshakeBench t;
            t.handshake.SelectLinkKind(LINK_BLUETOOTH);
            // Index 7 opens at 115200 and index 3 at 9600, as the expected strings show.
            t.handshake.SetBaudIndex(rate.connectIndex);
            t.handshake.Connect();
            t.Ticks(6);
            t.handshake.OnPacket("[PIOPING]", "[PIOPING]BT\r\n");
            ASSERT_TRUE(t.handshake.IsConnected()) << c.name;
            if (rate.movedTo != 0) {
                // Moving the rate on a connected link updates receiverPort, and the later re-open
                // follows it.
                ASSERT_TRUE(t.handshake.SelectBaudRate(rate.movedTo));
            }
            c.lose(t);
            // One tick short, the cycle must still be waiting, so the re-open falls on exactly the
            // expected second.
            t.Ticks(c.reopenAfter - 1);
            ASSERT_EQ(t.handshake.BluetoothState(), BTCYCLE_REOPEN) << c.name;
            t.Tick();
            ASSERT_EQ(t.handshake.BluetoothState(), BTCYCLE_PING) << c.name;
            EXPECT_EQ(t.host.CallsStartingWith("open").back(), rate.reopened) << c.name;
            EXPECT_EQ(t.receiverPort.baudRate,
                      rate.movedTo != 0 ? rate.movedTo : g_baudRates[size_t(rate.connectIndex)])
                << c.name;
        }
    }
}

// The close falls at 12 s and the re-open is due at 23 s. With opening refused, that attempt fails
// and the cycle keeps waiting. The next tick tries again and succeeds.
TEST_F(ConnectionHandshakeTest, BluetoothReopenFailureIsRetriedAtTheNextTick) {
    handshake.SelectLinkKind(LINK_BLUETOOTH);
    handshake.Connect();
    Ticks(12);
    ASSERT_EQ(handshake.BluetoothState(), BTCYCLE_REOPEN);
    host.openResult = false;
    Ticks(11);
    EXPECT_EQ(handshake.BluetoothState(), BTCYCLE_REOPEN);
    host.openResult = true;
    Tick();
    EXPECT_EQ(handshake.BluetoothState(), BTCYCLE_PING);
}

// Disconnect returns the cycle to idle, so a reply that arrives afterwards connects nothing.
TEST_F(ConnectionHandshakeTest, ALatePioPingAfterDisconnectConnectsNothing) {
    handshake.SelectLinkKind(LINK_BLUETOOTH);
    handshake.Connect();
    handshake.Disconnect();
    handshake.OnPacket("[PIOPING]", "[PIOPING]BT\r\n");
    EXPECT_FALSE(handshake.IsConnected());
    EXPECT_EQ(handshake.BluetoothState(), BTCYCLE_IDLE);
}

TEST_F(ConnectionHandshakeTest, SilentNetworkLinkPingsClearsAndClosesAfterEightSeconds) {
    StartNetworkLink();
    EXPECT_EQ(host.CallsStartingWith("net-open"), std::vector<std::string>{"net-open 192.168.1.20,4361,2"});
    EXPECT_EQ(host.CallsStartingWith("network opened"),
              std::vector<std::string>{"network opened 192.168.1.20,4361,2 udp"});
    Ticks(7);
    EXPECT_TRUE(host.ethernetOpen);
    Tick();
    EXPECT_FALSE(host.ethernetOpen);
    EXPECT_EQ(handshake.NetState(), NETLINK_IDLE);
    EXPECT_EQ(host.LastShown(), "disconnected");
    std::vector<std::string> expected(4, "[PING]\r\n");
    expected.insert(expected.end(), 4, kClear);
    EXPECT_EQ(host.Sent(), expected);
    EXPECT_TRUE(host.subscribed.empty());
}

// Failed sends post status texts, yet the link still closes after the same eight seconds.
TEST_F(ConnectionHandshakeTest, FailedNetworkSendsShowTheirTextAndTheCountsStillDecide) {
    StartNetworkLink();
    host.ethernetSendResult = false;
    Ticks(8);
    EXPECT_FALSE(host.ethernetOpen);
    std::vector<std::string> expected(3, "Could not connect to destination. Retrying...");
    expected.insert(expected.end(), 3, "Transmission failure. Closing connection...");
    EXPECT_EQ(host.statusTexts, expected);
}

// The reply's socket name is stored upper-cased with its leading space dropped and its CR LF kept,
// so [PING] eth2 gives ETH2\r\n. ETHVCOM lines naming ETH1 or ETH22 do not match and are ignored.
// Only the ETH2 line shows its address and port, and it ends the subscription.
TEST_F(ConnectionHandshakeTest, PingReplyConnectsAndOnlyTheOwnSocketsEthvcomLineIsShown) {
    ConnectNetworkLink("[PING] eth2\r\n");
    EXPECT_TRUE(handshake.IsConnected());
    EXPECT_EQ(handshake.RemotePort(), "ETH2\r\n");
    EXPECT_EQ(host.Sent().back(), "[ETHVCOM]\r\n");
    EXPECT_TRUE(host.subscribed.count("net:[ETHVCOM]"));
    EXPECT_FALSE(host.subscribed.count("net:[PING]"));

    handshake.OnPacket("[ETHVCOM]", "[ETHVCOM]ON,10.1.1.8,5016,ETH1\r\n");
    handshake.OnPacket("[ETHVCOM]", "[ETHVCOM]ON,10.1.1.7,5015,ETH22\r\n");
    EXPECT_TRUE(host.statusTexts.empty());
    EXPECT_TRUE(host.subscribed.count("net:[ETHVCOM]"));

    handshake.OnPacket("[ETHVCOM]", "[ETHVCOM]ON,10.1.1.9,5017,ETH2\r\n");
    EXPECT_EQ(host.statusTexts,
              std::vector<std::string>{"Remote Ethernet Connection Parameters: 10.1.1.9, 5017"});
    EXPECT_FALSE(host.subscribed.count("net:[ETHVCOM]"));
}

// Fields are trimmed and a lower-case on is accepted. A missing port leaves empty text after the
// comma.
TEST_F(ConnectionHandshakeTest, EthvcomFieldsOfShortLines) {
    struct Case {
        const char* line;
        const char* status;
    } cases[] = {
        {"[ETHVCOM]ON,10.1.1.9,5017\r\n", "Remote Ethernet Connection Parameters: 10.1.1.9, "},
        {"[ETHVCOM]ON,10.1.1.9\r\n", "Remote Ethernet Connection Parameters: 10.1.1.9, "},
        {"[ETHVCOM] on, 10.1.1.9 , 5017 ,ETH3\r\n", "Remote Ethernet Connection Parameters: 10.1.1.9, 5017"},
    };
    for (const Case& c : cases) {
        FakeHandshakeHost caseHost;
        ReceiverPortSettings casePort;
        ConnectionHandshake machine(caseHost, clock, casePort);
        machine.SelectLinkKind(LINK_ETHERNET);
        machine.Connect();
        machine.OnPacket("[PING]", "[PING]\r\n");  // no socket name: every line is the own one
        machine.OnPacket("[ETHVCOM]", c.line);
        EXPECT_EQ(caseHost.statusTexts, std::vector<std::string>{c.status}) << c.line;
    }
}

// Disconnect on a connected link sends a clear and waits. Only an [OK] for ETHVCOM closes the
// socket, matched regardless of case and spaces, while an [OK] for PING does not.
TEST_F(ConnectionHandshakeTest, DisconnectOnAConnectedNetworkLinkClosesOnItsAcknowledgement) {
    ConnectNetworkLink("[PING]ETH2\r\n");
    handshake.Disconnect();
    EXPECT_EQ(handshake.NetState(), NETLINK_CLOSING);
    EXPECT_EQ(host.Sent().back(), kClear);
    EXPECT_TRUE(host.ethernetOpen);
    handshake.OnPacket("[OK]", "[OK]PING\r\n");  // another command's acknowledgement
    EXPECT_TRUE(host.ethernetOpen);
    handshake.OnPacket("[OK]", "[OK] ethvcom\r\n");
    EXPECT_FALSE(host.ethernetOpen);
    EXPECT_FALSE(handshake.IsConnected());
    EXPECT_EQ(handshake.NetState(), NETLINK_IDLE);
    EXPECT_FALSE(host.timerRunning);
}

// Disconnect sends the first clear and each of three ticks sends one more. The fourth tick closes
// without sending, so four clears go out in all.
TEST_F(ConnectionHandshakeTest, DisconnectWithoutAcknowledgementClosesAfterTheFourthClear) {
    ConnectNetworkLink("[PING]ETH2\r\n");
    const size_t before = host.Sent().size();
    handshake.Disconnect();
    Ticks(3);
    EXPECT_TRUE(host.ethernetOpen);
    Tick();
    EXPECT_FALSE(host.ethernetOpen);
    const std::vector<std::string> sent = host.Sent();
    EXPECT_EQ(std::vector<std::string>(sent.begin() + before, sent.end()),
              std::vector<std::string>(4, kClear));
}

// Disconnect during pinging goes straight to the close exchange, so a late ping reply neither
// connects nor ends the closing. After four ticks the link is idle, and another reply is ignored
// too.
TEST_F(ConnectionHandshakeTest, ALatePingCannotKeepALinkOpenAfterDisconnect) {
    StartNetworkLink();
    handshake.Disconnect();  // while pinging: the close exchange starts
    ASSERT_EQ(handshake.NetState(), NETLINK_CLOSING);
    handshake.OnPacket("[PING]", "[PING]ETH2\r\n");
    EXPECT_FALSE(handshake.IsConnected());
    EXPECT_EQ(handshake.NetState(), NETLINK_CLOSING);
    EXPECT_EQ(host.Sent().back(), kClear);
    Ticks(4);
    EXPECT_FALSE(host.ethernetOpen);
    handshake.OnPacket("[PING]", "[PING]ETH2\r\n");
    EXPECT_FALSE(handshake.IsConnected());
    EXPECT_EQ(handshake.NetState(), NETLINK_IDLE);
}

TEST_F(ConnectionHandshakeTest, AnEthvcomLineWhileClosingShowsNothing) {
    ConnectNetworkLink("[PING]ETH2\r\n");
    handshake.Disconnect();
    handshake.OnPacket("[ETHVCOM]", "[ETHVCOM]ON,10.1.1.9,5017,ETH2\r\n");
    EXPECT_TRUE(host.statusTexts.empty());
}

// The answer is applied to the link as it is when the answer arrives. A link that is already
// connected stays so despite No, and Yes re-opens nothing after a disconnect or a vanished port.
// Three OnTick calls bring the question here even though caseClock never moves.
TEST_F(ConnectionHandshakeTest, TheQuestionsAnswerIsCheckedAgainstTheLinkAsItIsNow) {
    struct Case {
        const char* what;
        // A plain function pointer works because the lambdas below capture nothing and so convert
        // to it.
        void (*meanwhile)(ConnectionHandshake&, FakeHandshakeHost&);
        bool answer;
        bool connected;
        bool portOpen;
    } cases[] = {
        {"a reply connected the port, then No",
         [](ConnectionHandshake& m, FakeHandshakeHost&) { m.OnPacket("[PING]", "[PING]1\r\n"); }, false, true,
         true},
        {"the user disconnected, then Yes",
         [](ConnectionHandshake& m, FakeHandshakeHost&) { m.Disconnect(); }, true, false, false},
        {"the port went away, then Yes",
         [](ConnectionHandshake&, FakeHandshakeHost& h) { h.CloseSerialInput(); }, true, false, false},
    };
    for (const Case& c : cases) {
        FakeHandshakeHost caseHost;
        FakeClock caseClock;
        ReceiverPortSettings casePort;
        ConnectionHandshake machine(caseHost, caseClock, casePort);
        machine.Connect();
        for (int i = 0; i < 3; ++i) machine.OnTick();
        ASSERT_EQ(caseHost.questions, 1) << c.what;
        c.meanwhile(machine, caseHost);
        const size_t opensBefore = caseHost.CallsStartingWith("open").size();
        machine.OnSilentPortAnswer(c.answer);
        EXPECT_EQ(machine.IsConnected(), c.connected) << c.what;
        EXPECT_EQ(!caseHost.openSerial.empty(), c.portOpen) << c.what;
        EXPECT_EQ(machine.Mode(), LINK_COM) << c.what;
        EXPECT_EQ(caseHost.CallsStartingWith("open").size(), opensBefore) << c.what;
        EXPECT_FALSE(machine.IsQuestionPending()) << c.what;
    }
}

// Direct OnTick calls bypass the stopped timer, yet while the question is open they send nothing
// and ask nothing more.
TEST_F(ConnectionHandshakeTest, TicksWhileTheQuestionIsOpenAskNothingMore) {
    handshake.Connect();
    for (int i = 0; i < 3; ++i) handshake.OnTick();
    for (int i = 0; i < 3; ++i) handshake.OnTick();
    EXPECT_EQ(host.questions, 1);
    EXPECT_EQ(host.Sent().size(), 3u);
}

// A failed open shows failure, then disconnected, and leaves receiverPort as the bench set it. The
// later open at index 3 writes the port name, 9600, and parity O from Odd.
TEST_F(ConnectionHandshakeTest, ReceiverPortChangesOnlyWhenThePortOpened) {
    host.serialChoice = {"/dev/ttyACM1", "Odd", false, false};
    host.openResult = false;
    handshake.Connect();
    EXPECT_EQ(host.CallsStartingWith("failure").size(), 1u);
    EXPECT_EQ(host.LastShown(), "disconnected");
    EXPECT_EQ(handshake.Mode(), LINK_COM);
    EXPECT_EQ(receiverPort.portName, "/dev/previous");
    EXPECT_EQ(receiverPort.baudRate, -1);
    EXPECT_EQ(receiverPort.parity, "N");

    host.openResult = true;
    handshake.SetBaudIndex(3);
    handshake.Connect();
    EXPECT_EQ(receiverPort.portName, "/dev/ttyACM1");
    EXPECT_EQ(receiverPort.baudRate, 9600);
    EXPECT_EQ(receiverPort.parity, "O");
}

// The reconfiguration is refused after three seconds. The search still advances its index to 7,
// but receiverPort keeps 57600, the rate the port actually has.
TEST_F(ConnectionHandshakeTest, ARefusedRateDuringTheSearchLeavesThePortRateAsItWas) {
    handshake.AutoBaud();
    ASSERT_EQ(receiverPort.baudRate, 57600);
    host.reconfigureResult = false;
    Ticks(3);
    EXPECT_EQ(host.CallsStartingWith("reconfigure").size(), 1u);
    EXPECT_EQ(receiverPort.baudRate, 57600);
    EXPECT_EQ(handshake.BaudIndex(), 7);
}

// Index -1 names no rate, so Connect fails before opening anything.
TEST_F(ConnectionHandshakeTest, NoBaudSelectedFailsTheConnect) {
    handshake.SetBaudIndex(-1);
    handshake.Connect();
    EXPECT_TRUE(host.CallsStartingWith("open").empty());
    EXPECT_EQ(host.CallsStartingWith("failure").size(), 1u);
}

// Network settings are checked before anything opens. An empty host ends quietly, while a host
// containing a comma, or port 70000, which is above the largest port number 65535, shows failure.
TEST_F(ConnectionHandshakeTest, NetworkChoicesAreCheckedBeforeAnythingOpens) {
    struct Case {
        NetworkChoice choice;
        bool failure;
    } cases[] = {
        {{"", "4361", true}, false},  // an empty host does nothing
        {{"10.0.0.1,5", "4361", true}, true},
        {{"10.0.0.1", "70000", true}, true},
    };
    for (const Case& c : cases) {
        FakeHandshakeHost caseHost;
        caseHost.networkChoice = c.choice;
        ReceiverPortSettings casePort;
        ConnectionHandshake machine(caseHost, clock, casePort);
        machine.SelectLinkKind(LINK_ETHERNET);
        machine.Connect();
        EXPECT_TRUE(caseHost.CallsStartingWith("net-open").empty()) << c.choice.host;
        EXPECT_EQ(caseHost.CallsStartingWith("failure").size(), c.failure ? 1u : 0u) << c.choice.host;
        EXPECT_EQ(machine.NetState(), NETLINK_IDLE);
    }
}

// USB needs no exchange: opening connects, a second Connect opens nothing more, and a second
// Disconnect closes nothing more.
TEST_F(ConnectionHandshakeTest, UsbConnectsOnOpenWithoutHandshakeAndConnectTwiceDoesNothing) {
    handshake.SelectLinkKind(LINK_USB);
    handshake.Connect();
    EXPECT_TRUE(handshake.IsConnected());
    EXPECT_TRUE(host.Sent().empty());
    handshake.Connect();
    EXPECT_EQ(host.CallsStartingWith("open").size(), 1u);
    handshake.Disconnect();
    EXPECT_FALSE(handshake.IsConnected());
    EXPECT_TRUE(host.openSerial.empty());
    handshake.Disconnect();  // idle USB: nothing
    EXPECT_EQ(host.CallsStartingWith("close").size(), 1u);
}

// 14400 is not in the rate table, so it is refused, and index 2 with 4800 stays.
TEST_F(ConnectionHandshakeTest, SelectBaudRateTakesOnlyListedRates) {
    EXPECT_TRUE(handshake.SelectBaudRate(4800));
    EXPECT_EQ(handshake.BaudIndex(), 2);
    EXPECT_EQ(receiverPort.baudRate, 4800);
    EXPECT_FALSE(handshake.SelectBaudRate(14400));
    EXPECT_EQ(handshake.BaudIndex(), 2);
    EXPECT_EQ(receiverPort.baudRate, 4800);
}

// A link kind chosen while a COM link is pinging is ignored. After Disconnect, the same call takes
// effect.
TEST_F(ConnectionHandshakeTest, TheLinkKindStaysWhileALinkIsOpen) {
    handshake.Connect();
    handshake.SelectLinkKind(LINK_ETHERNET);
    EXPECT_EQ(handshake.Mode(), LINK_COM_PING);
    handshake.Disconnect();
    EXPECT_EQ(handshake.Mode(), LINK_COM);
    handshake.SelectLinkKind(LINK_ETHERNET);
    EXPECT_EQ(handshake.Mode(), LINK_ETHERNET);
}

}  // namespace

namespace {

// A lost network link skips the clears of a normal close. Nothing more is sent, the socket closes
// at once, and every subscription is dropped.
TEST_F(ConnectionHandshakeTest, ALostNetworkLinkClosesAtOnceWithoutTheClearingExchange) {
    ConnectNetworkLink("[PING]ETH2\r\n");
    const size_t sentBefore = host.Sent().size();
    handshake.LinkLost();
    EXPECT_FALSE(host.ethernetOpen);
    EXPECT_FALSE(handshake.IsConnected());
    EXPECT_EQ(handshake.NetState(), NETLINK_IDLE);
    EXPECT_EQ(host.Sent().size(), sentBefore);
    EXPECT_FALSE(host.timerRunning);
    EXPECT_TRUE(host.subscribed.empty());
    EXPECT_EQ(host.LastShown(), "disconnected");
}

// A lost serial link closes its port and returns to plain COM mode.
TEST_F(ConnectionHandshakeTest, ALostSerialLinkClosesItsPortAndReturnsToTheComLayout) {
    handshake.Connect();
    handshake.OnPacket("[PING]", "[PING]1\r\n");
    ASSERT_TRUE(handshake.IsConnected());
    handshake.LinkLost();
    EXPECT_TRUE(host.openSerial.empty());
    EXPECT_FALSE(handshake.IsConnected());
    EXPECT_EQ(handshake.Mode(), LINK_COM);
    EXPECT_EQ(host.LastShown(), "disconnected");
}

}  // namespace
