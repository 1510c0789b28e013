/*
 * Tests the Ethernet device from "address,port,type" text through a connection made in the
 * background and onward to delivery. Open returns DEVICE_OPENING at once; the thread then connects
 * and reports the outcome as an event: CONNECTED, CONNECT_FAILED, WRITE_FAILED, PEER_CLOSED or
 * READ_FAILED. The outcome is also reflected in GetState. Type 1 is used against stream sockets
 * and type 2 against datagram sockets. The parameterized suite runs the same cases over TCP and
 * UDP against SocketReceiver. Other tests cover the configurator path, TCP peer loss, flushing on
 * Close, and datagram order and source filtering.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIODeviceEthernet.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOMessages.h"
#include "tests/flexio/DeviceEventRecorder.h"
#include "tests/flexio/PacketCollector.h"
#include "tests/sim/SocketReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/InputSubscriptions.h"

namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;
using Transport = SocketReceiver::Transport;

// Generous: a slow or loaded machine must not fail a test, but a hang must.
constexpr int kEthernetTimeoutMs = 10000;
// Set with SetId and expected back on packets and events.
constexpr int kEthernetDeviceId = 23;
// The reply SocketReceiver gives to "[PING]\r\n".
const std::string kPingReply = "[PING]ETH1\r\n";

// A loopback socket that owns a port for the life of the object and answers nothing on it.
class ClosedLoopbackPort {
  public:
    // Binds to loopback with port 0, so the system picks a free port, then reads it back with
    // getsockname. If socket, bind or getsockname fails, Port stays 0, and each test asserts it is
    // above zero before relying on it.
    explicit ClosedLoopbackPort(int type) : fd_(socket(AF_INET, type, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof local;
        // getsockname needs the buffer size on input, so size starts as sizeof local.
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size) == 0) {
            port_ = ntohs(local.sin_port);
        }
    }
    // Closing the descriptor frees the port. Copying is deleted so the descriptor is closed
    // exactly once.
    ~ClosedLoopbackPort() {
        if (fd_ >= 0) close(fd_);
    }
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;

    int Fd() const { return fd_; }
    int Port() const { return port_; }

  private:
    int fd_;
    int port_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Configuration

struct ConfigCase {
    // The configuration text, which is handed to Configure unchanged.
    const char* text;
    int state;
    // Checked when state is DEVICE_CONFIGURED:
    const char* address = "";
    int port = 0;
    int socketType = 0;
};

// Accepted: dotted-quad or hostname addresses, ports 1 to 65535, and type 1 or 2. Fields after the
// third are ignored, yet GetConfiguration returns the whole text. Refused: fewer than three fields
// or empty ones; ports that are 0, 65536 or above, zero-padded, signed, spaced or containing
// letters; types other than 1 and 2; octets over 255; three or five parts; spaces, a leading
// hyphen, an empty label or an underscore. Every accepted row uses the ZEPH parser.
TEST(CQZTFlexIODeviceEthernetTest, ConfigureTable) {
    FlexIOErrorLog errorLog;
    const std::vector<ConfigCase> cases = {
        {"192.168.1.20,4361,2", DEVICE_CONFIGURED, "192.168.1.20", 4361, 2},
        {"192.168.1.10,5017,1", DEVICE_CONFIGURED, "192.168.1.10", 5017, 1},
        {"receiver-7.example.net,1,1", DEVICE_CONFIGURED, "receiver-7.example.net", 1, 1},
        {"localhost,65535,2", DEVICE_CONFIGURED, "localhost", 65535, 2},
        {"10.0.0.1,80,1,ignored,too", DEVICE_CONFIGURED, "10.0.0.1", 80, 1},
        {"", DEVICE_BAD_CONFIG},
        {"192.168.1.20", DEVICE_BAD_CONFIG},
        {"192.168.1.20,4361", DEVICE_BAD_CONFIG},
        {"192.168.1.20,4361,", DEVICE_BAD_CONFIG},
        {",4361,1", DEVICE_BAD_CONFIG},
        {"192.168.1.20,,1", DEVICE_BAD_CONFIG},
        {"192.168.1.20,0,1", DEVICE_BAD_CONFIG},
        {"192.168.1.20,65536,1", DEVICE_BAD_CONFIG},
        {"192.168.1.20,000004361,1", DEVICE_BAD_CONFIG},
        {"192.168.1.20,-1,1", DEVICE_BAD_CONFIG},
        {"192.168.1.20,43x1,1", DEVICE_BAD_CONFIG},
        {"192.168.1.20, 4361,1", DEVICE_BAD_CONFIG},
        {"192.168.1.20,4361,0", DEVICE_BAD_CONFIG},
        {"192.168.1.20,4361,3", DEVICE_BAD_CONFIG},
        {"192.168.1.20,4361,12", DEVICE_BAD_CONFIG},
        {"192.168.1.20,4361,UDP", DEVICE_BAD_CONFIG},
        {"300.1.1.1,4361,1", DEVICE_BAD_CONFIG},
        {"192.168.1,4361,1", DEVICE_BAD_CONFIG},
        {"192.168.1.20.5,4361,1", DEVICE_BAD_CONFIG},
        {"my host,4361,1", DEVICE_BAD_CONFIG},
        {"-bad.example,4361,1", DEVICE_BAD_CONFIG},
        {"a..b,4361,1", DEVICE_BAD_CONFIG},
        {"host_name,4361,1", DEVICE_BAD_CONFIG},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.text);
        CQZTFlexIODeviceEthernet device(errorLog);
        EXPECT_EQ(device.Configure(c.text, 0), c.state);
        EXPECT_EQ(device.GetState(), c.state);
        // A refused text on a fresh device leaves the configuration empty.
        if (c.state != DEVICE_CONFIGURED) {
            EXPECT_EQ(device.GetConfiguration(), "");
            continue;
        }
        EXPECT_EQ(device.GetConfiguration(), c.text);
        EXPECT_EQ(device.GetAddress(), c.address);
        EXPECT_EQ(device.GetPort(), c.port);
        EXPECT_EQ(device.GetSocketType(), c.socketType);
        EXPECT_EQ(device.GetParserKind(), PARSER_ZEPH);
    }
}

// A null text logs code 76 and returns the current state unchanged. A refused string sets
// DEVICE_BAD_CONFIG but keeps the address, port, type and text of the last accepted configuration,
// unlike the serial device, which keeps each field it accepts.
TEST(CQZTFlexIODeviceEthernetTest, RefusedStringChangesNothing) {
    FlexIOErrorLog errorLog;
    CQZTFlexIODeviceEthernet device(errorLog);
    ASSERT_EQ(device.Configure("192.168.1.20,4361,2", 0), DEVICE_CONFIGURED);

    // A null text is logged and leaves even the state alone.
    const int before = errorLog.GetCount(76);
    EXPECT_EQ(device.Configure(nullptr, 0), DEVICE_CONFIGURED);
    EXPECT_EQ(errorLog.GetCount(76), before + 1);
    EXPECT_EQ(device.GetState(), DEVICE_CONFIGURED);

    EXPECT_EQ(device.Configure("192.168.1.21,99999,1", 0), DEVICE_BAD_CONFIG);
    EXPECT_EQ(device.GetState(), DEVICE_BAD_CONFIG);
    EXPECT_EQ(device.GetAddress(), "192.168.1.20");
    EXPECT_EQ(device.GetPort(), 4361);
    EXPECT_EQ(device.GetSocketType(), 2);
    EXPECT_EQ(device.GetConfiguration(), "192.168.1.20,4361,2");
}

// Unlike the serial device, which queues writes before Open, this device fails a write when it has
// no socket. It logs code 32 and reports 0 written. DeliverReceived fails for the same reason.
TEST(CQZTFlexIODeviceEthernetTest, WriteWithoutSocketFails) {
    FlexIOErrorLog errorLog;
    CQZTFlexIODeviceEthernet device(errorLog);
    ASSERT_EQ(device.Configure("127.0.0.1,4361,1", 0), DEVICE_CONFIGURED);
    const int before = errorLog.GetCount(32);
    int written = -1;
    EXPECT_EQ(device.Write("[PING]\r\n", 8, &written), FLEXIO_FAILED);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(errorLog.GetCount(32), before + 1);
    EXPECT_EQ(device.DeliverReceived("[PING]1\r\n", 9), FLEXIO_FAILED);
}

// Open returns at once, and the refusal arrives from the thread as one CONNECT_FAILED event. The
// event carries ECONNREFUSED, its system text and the device id, and code 33 is logged once.
// Afterwards the state is DEVICE_ERROR, no local port is held and writes fail. Close moves to
// DEVICE_CLOSED without adding an event.
TEST(CQZTFlexIODeviceEthernetTest, RefusedConnectionFailsInTheBackground) {
    FlexIOErrorLog errorLog;
    // Bound but not listening: a connection to it is refused at once.
    ClosedLoopbackPort closed(SOCK_STREAM);
    ASSERT_GT(closed.Port(), 0);
    DeviceEventRecorder events;
    CQZTFlexIODeviceEthernet device(errorLog);
    device.SetId(kEthernetDeviceId);
    device.SetEventCallback(events.Callback());
    const std::string text = "127.0.0.1," + std::to_string(closed.Port()) + ",1";
    ASSERT_EQ(device.Configure(text.c_str(), 0), DEVICE_CONFIGURED);
    const int before = errorLog.GetCount(33);
    EXPECT_EQ(device.Open(), DEVICE_OPENING);

    ASSERT_TRUE(events.WaitForEvents(1, kEthernetTimeoutMs));
    ASSERT_TRUE(WaitUntil([&] { return device.GetState() == DEVICE_ERROR; }));
    const std::vector<FlexIODeviceEvent> reported = events.Events();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].kind, DEVICE_EVENT_CONNECT_FAILED);
    EXPECT_EQ(reported[0].error, ECONNREFUSED);
    EXPECT_EQ(reported[0].text, FlexIOSystemErrorText(ECONNREFUSED));
    EXPECT_EQ(reported[0].deviceId, kEthernetDeviceId);
    EXPECT_EQ(errorLog.GetCount(33), before + 1);
    EXPECT_EQ(device.GetLocalPort(), 0);
    EXPECT_EQ(device.Write("[PING]\r\n", 8, nullptr), FLEXIO_FAILED);
    device.Close();
    EXPECT_EQ(device.GetState(), DEVICE_CLOSED);
    EXPECT_EQ(events.Events().size(), 1u);
}

TEST(CQZTFlexIODeviceEthernetTest, OpenReturnsAtOnceAndCloseCutsAConnectShort) {
    FlexIOErrorLog errorLog;
    // A listener whose backlog is full: further connections are neither taken nor refused.
    ClosedLoopbackPort listener(SOCK_STREAM);
    ASSERT_GT(listener.Port(), 0);
    // A backlog of 0 lets the system queue very few connections, so a few fillers are enough to
    // fill it.
    ASSERT_EQ(listen(listener.Fd(), 0), 0);
    const std::string text = "127.0.0.1," + std::to_string(listener.Port()) + ",1";
    // Fill the backlog with connections nobody accepts. The recorders outlive the devices, whose
    // threads report to them until they are destroyed.
    std::vector<std::unique_ptr<DeviceEventRecorder>> fillerEvents;
    std::vector<std::unique_ptr<CQZTFlexIODeviceEthernet>> fillers;
    // Each filler waits for its first event, CONNECTED or a failure after its 200 ms time-out, so
    // its attempt is settled before the next one starts.
    for (int i = 0; i < 4; ++i) {
        fillerEvents.push_back(std::make_unique<DeviceEventRecorder>());
        fillers.push_back(std::make_unique<CQZTFlexIODeviceEthernet>(errorLog));
        fillers.back()->SetEventCallback(fillerEvents.back()->Callback());
        fillers.back()->SetConnectTimeoutMs(200);
        ASSERT_EQ(fillers.back()->Configure(text.c_str(), 0), DEVICE_CONFIGURED);
        ASSERT_EQ(fillers.back()->Open(), DEVICE_OPENING);
        ASSERT_TRUE(fillerEvents.back()->WaitForEvents(1, kEthernetTimeoutMs));
    }

    DeviceEventRecorder events;
    CQZTFlexIODeviceEthernet device(errorLog);
    device.SetEventCallback(events.Callback());
    // Sixty seconds is far longer than the five-second bound on Close, so a Close within that
    // bound shows it cut the attempt short instead of waiting it out.
    device.SetConnectTimeoutMs(60000);
    ASSERT_EQ(device.Configure(text.c_str(), 0), DEVICE_CONFIGURED);
    SteadyTime::time_point start = SteadyTime::now();
    EXPECT_EQ(device.Open(), DEVICE_OPENING);
    EXPECT_LT(SteadyTime::now() - start, 1000ms) << "Open waited for the connection";
    EXPECT_EQ(device.GetState(), DEVICE_OPENING);
    // Queued while connecting.
    EXPECT_EQ(device.Write("[PING]\r\n", 8, nullptr), FLEXIO_DONE);
    std::this_thread::sleep_for(100ms);
    if (!events.Events().empty())
        GTEST_SKIP() << "this system took the connection in spite of the full backlog";

    start = SteadyTime::now();
    device.Close();
    EXPECT_LT(SteadyTime::now() - start, 5000ms) << "Close waited out the connect time-out";
    EXPECT_EQ(device.GetState(), DEVICE_CLOSED);
    EXPECT_TRUE(events.Events().empty()) << "a Close is no failure";
}

// The write stalls once both socket buffers are full. With a send-room wait of 100 ms, the thread
// gives up and reports one WRITE_FAILED event with ETIMEDOUT after the CONNECTED event. The device
// then stays in DEVICE_ERROR and refuses new writes.
TEST(CQZTFlexIODeviceEthernetTest, APeerThatTakesNothingFailsTheWriteOnce) {
    FlexIOErrorLog errorLog;
    ClosedLoopbackPort listener(SOCK_STREAM);
    ASSERT_GT(listener.Port(), 0);
    // A small receive buffer, taken over by the accepted connection, so the link fills soon.
    const int small = 4096;
    ASSERT_EQ(setsockopt(listener.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    ASSERT_EQ(listen(listener.Fd(), 1), 0);
    constexpr int kRoomWaitMs = 100;
    DeviceEventRecorder events;
    CQZTFlexIODeviceEthernet device(errorLog);
    device.SetId(kEthernetDeviceId);
    device.SetEventCallback(events.Callback());
    device.SetSendRoomWaitMs(kRoomWaitMs);
    ASSERT_EQ(device.Configure(("127.0.0.1," + std::to_string(listener.Port()) + ",1").c_str(), 0),
              DEVICE_CONFIGURED);
    ASSERT_EQ(device.Open(), DEVICE_OPENING);
    ASSERT_TRUE(events.WaitForEvents(1, kEthernetTimeoutMs));
    // Taken, and never read.
    const int peer = accept(listener.Fd(), nullptr, nullptr);
    ASSERT_GE(peer, 0);

    // More than both ends' buffers hold.
    const std::string bytes(8 * 1024 * 1024, 'w');
    EXPECT_EQ(device.Write(bytes.data(), int(bytes.size()), nullptr), FLEXIO_DONE);
    const bool failed = events.WaitForEvents(2, kEthernetTimeoutMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kRoomWaitMs));  // nothing more may follow
    const std::vector<FlexIODeviceEvent> reported = events.Events();
    // The peer is closed only after the events were copied, so a close seen by the device cannot
    // enter the checked list.
    close(peer);
    ASSERT_TRUE(failed);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].kind, DEVICE_EVENT_CONNECTED);
    EXPECT_EQ(reported[1].kind, DEVICE_EVENT_WRITE_FAILED);
    EXPECT_EQ(reported[1].error, ETIMEDOUT);
    EXPECT_EQ(reported[1].deviceId, kEthernetDeviceId);
    EXPECT_EQ(device.GetState(), DEVICE_ERROR);
    EXPECT_EQ(device.Write("[PING]\r\n", 8, nullptr), FLEXIO_FAILED);
    device.Close();
    EXPECT_EQ(device.GetState(), DEVICE_CLOSED);
}

// ---------------------------------------------------------------------------------------------
// Against the simulated receiver, over TCP and over UDP

std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
    // Gives each parameterized test a readable Tcp or Udp suffix.
    return info.param == Transport::kTcp ? "Tcp" : "Udp";
}

class CQZTFlexIODeviceEthernetSimTest : public ::testing::TestWithParam<Transport> {
  protected:
    void SetUp() override {
        device_.SetId(kEthernetDeviceId);
        device_.SetDataCallback(collector_.Callback());
        device_.SetEventCallback(events_.Callback());
    }

    // Opens and waits for the connection; connections counts the ones made so far, this one too.
    void ConfigureAndOpen(size_t connections = 1) {
        ASSERT_EQ(device_.Configure(receiver_.ConnectionString().c_str(), 0), DEVICE_CONFIGURED);
        OpenAndWait(connections);
    }
    // The recorder keeps every event since SetUp, so after N opens it must hold exactly N
    // CONNECTED events; any failure event among them fails the check.
    void OpenAndWait(size_t connections) {
        ASSERT_EQ(device_.Open(), DEVICE_OPENING);
        ASSERT_TRUE(events_.WaitForEvents(connections, kEthernetTimeoutMs));
        ASSERT_EQ(events_.Kinds(), std::vector<FlexIODeviceEventKind>(connections, DEVICE_EVENT_CONNECTED));
        // A receiver still streaming may have sent something already.
        const int state = device_.GetState();
        EXPECT_TRUE(state == DEVICE_OPEN || state == DEVICE_DATA_READY) << state;
    }

    void Write(const std::string& bytes) {
        int written = -1;
        ASSERT_EQ(device_.Write(bytes.data(), int(bytes.size()), &written), FLEXIO_DONE);
        ASSERT_EQ(written, int(bytes.size()));
    }

    // Also tells a UDP receiver where its peer is.
    void ExpectPingRoundTrip(size_t replies = 1) {
        Write("[PING]\r\n");
        EXPECT_TRUE(collector_.WaitForPacket(kPingReply, kEthernetTimeoutMs, replies));
    }

    // A TCP or UDP receiver, taken from the test parameter.
    SocketReceiver receiver_{GetParam()};
    PacketCollector collector_;
    DeviceEventRecorder events_;
    // Declared last: destroyed first, so its thread never calls into a dead collector.
    FlexIOErrorLog errorLog;
    CQZTFlexIODeviceEthernet device_{errorLog};
};

INSTANTIATE_TEST_SUITE_P(Transports, CQZTFlexIODeviceEthernetSimTest,
                         ::testing::Values(Transport::kTcp, Transport::kUdp), TransportName);

// After the connection is made the local port is above zero. Once a packet is delivered the state
// reads DEVICE_DATA_READY.
TEST_P(CQZTFlexIODeviceEthernetSimTest, PingReplyArrivesAsOnePacketFromThisDevice) {
    ConfigureAndOpen();
    EXPECT_GT(device_.GetLocalPort(), 0);
    Write("[PING]\r\n");
    ASSERT_TRUE(receiver_.Protocol().WaitForLine("[PING]\r\n", kEthernetTimeoutMs));
    ASSERT_TRUE(collector_.WaitForPackets(1, kEthernetTimeoutMs));
    std::this_thread::sleep_for(100ms);  // nothing else may follow

    const std::vector<CollectedPacket> packets = collector_.Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].bytes, kPingReply);
    EXPECT_EQ(packets[0].type, PACKET_ZEPH);
    EXPECT_EQ(packets[0].sourceId, kEthernetDeviceId);
    EXPECT_EQ(packets[0].deviceId, kEthernetDeviceId);
    EXPECT_EQ(receiver_.Protocol().ReceivedBytes(), "[PING]\r\n");
    EXPECT_EQ(device_.GetState(), DEVICE_DATA_READY);
}

// With a linked input id set, the raw callback receives every byte read, tagged with that id. The
// ping goes first so a UDP receiver knows where to send the burst. The relayed bytes must equal
// the sent bytes, and every call must carry output 9.
TEST_P(CQZTFlexIODeviceEthernetSimTest, BurstArrivesWholeInOrderAndIsRelayed) {
    // Spread over many receives; on UDP over many datagrams cut through the middle of frames.
    constexpr int kFrames = 120;
    constexpr int kRelayOutput = 9;
    std::mutex relayMutex;
    std::string relayed;
    std::vector<int> relayOutputs;
    device_.SetLinkedInputId(kRelayOutput);
    device_.SetRawCallback([&](int outputId, const char* bytes, int* length) {
        // The raw callback runs on the device thread, so the shared string and vector are changed
        // under the lock.
        std::lock_guard lock(relayMutex);
        relayed.append(bytes, size_t(*length));
        relayOutputs.push_back(outputId);
        return 0;
    });
    const std::string nmea = SimulatedReceiverProtocol::NmeaSentence("GPGLL,4916.45,N,12311.12,W,225444,A");
    const std::string frame = receiver_.Protocol().BuildOutput("CHNLSTATUS1B");
    ASSERT_FALSE(frame.empty());
    ConfigureAndOpen();
    ExpectPingRoundTrip();

    receiver_.SendBurst("PVT1B", kFrames / 2);
    receiver_.Send(nmea + "\x01\x02garbage\xff" + "[BATSTAT]12.1,OK\r\n" + frame);
    receiver_.SendBurst("PVT1B", kFrames / 2);
    ASSERT_TRUE(receiver_.WaitUntilSent(kEthernetTimeoutMs));

    const std::string sent = receiver_.SentBytes();
    ASSERT_TRUE(collector_.WaitForBytes(sent.size(), kEthernetTimeoutMs))
        << collector_.Bytes().size() << " of " << sent.size();
    EXPECT_TRUE(collector_.Bytes() == sent) << "delivered bytes differ from the bytes sent";
    int frames = 0;
    for (const CollectedPacket& p : collector_.Packets()) {
        EXPECT_EQ(p.sourceId, kEthernetDeviceId);
        if (p.bytes.rfind("[PVT1B]", 0) == 0) ++frames;
    }
    EXPECT_EQ(frames, kFrames);

    // Held while reading, since the device thread may still be calling the raw callback.
    std::lock_guard lock(relayMutex);
    EXPECT_TRUE(relayed == sent) << "relayed bytes differ from the bytes received";
    for (int output : relayOutputs) EXPECT_EQ(output, kRelayOutput);
}

// Three hundred numbered lines, from "[PING]0\r\n" to "[PING]299\r\n", are handed to
// DeliverReceived with no waits between them. All must come out as separate packets in order, and
// together they must equal the concatenated input.
TEST_P(CQZTFlexIODeviceEthernetSimTest, BlocksHandedOverBackToBackAreAllFramedInOrder) {
    constexpr int kBlocks = 300;
    ConfigureAndOpen();
    std::string expected;
    for (int i = 0; i < kBlocks; ++i) {
        const std::string line = "[PING]" + std::to_string(i) + "\r\n";
        ASSERT_EQ(device_.DeliverReceived(line.data(), int(line.size())), FLEXIO_DONE);
        expected += line;
    }
    ASSERT_TRUE(collector_.WaitForPackets(kBlocks, kEthernetTimeoutMs)) << collector_.Packets().size();
    EXPECT_EQ(collector_.Bytes(), expected);
}

// Close releases the local port and stops delivery. Reopening needs no new Configure, because the
// stored configuration is used. The count of 2 includes the CONNECTED event from the first open,
// which stays in the record.
TEST_P(CQZTFlexIODeviceEthernetSimTest, CloseStopsDeliveryAndReopenWorks) {
    ConfigureAndOpen();
    Write("[OUTPUT]PVT1B,ONTIME,.1\r\n");
    ASSERT_TRUE(collector_.WaitForPackets(4, kEthernetTimeoutMs));
    device_.Close();
    EXPECT_EQ(device_.GetState(), DEVICE_CLOSED);
    EXPECT_EQ(device_.GetLocalPort(), 0);
    const size_t after = collector_.Packets().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(collector_.Packets().size(), after) << "packets delivered after Close";

    OpenAndWait(2);
    collector_.Clear();
    ExpectPingRoundTrip();
}

// Open on a connected device makes a new connection, shown by a second CONNECTED event and a
// different local port. The collector still holds the first reply, so the second reply is the one
// awaited.
TEST_P(CQZTFlexIODeviceEthernetSimTest, OpenWhileOpenConnectsAgain) {
    ConfigureAndOpen();
    ExpectPingRoundTrip();
    const int firstPort = device_.GetLocalPort();
    OpenAndWait(2);
    EXPECT_GT(device_.GetLocalPort(), 0);
    EXPECT_NE(device_.GetLocalPort(), firstPort);
    ExpectPingRoundTrip(2);
}

// Runs the device through the configurator, whose notices reach the window only as the router is
// drained. Open posts FLEXIO_ETHERNET_OPENED with the device id. After subscribing to PING input,
// a sent command is recorded in commandsSent and its reply comes back tagged with that id. Close
// posts FLEXIO_ETHERNET_CLOSED, and sending afterwards is refused.
TEST_P(CQZTFlexIODeviceEthernetSimTest, PingThroughTheConfigurator) {
    ScopedQueueRouter router;
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    RecordingWindow window{router};
    ASSERT_TRUE(configurator.Events().RegisterEventWindow(window.Handle()));

    ASSERT_TRUE(configurator.Ethernet().Open(receiver_.ConnectionString()));
    const int id = configurator.Ethernet().Id();
    ASSERT_TRUE(router.DrainUntil([&] { return !window.connections.empty(); }, kEthernetTimeoutMs));
    EXPECT_EQ(window.connections[0].deviceId, id);
    EXPECT_EQ(window.connections[0].event, FLEXIO_ETHERNET_OPENED);

    ASSERT_TRUE(SubscribeToEthernetInput(configurator, "[PING]", window.Handle()));
    ASSERT_TRUE(configurator.Ethernet().Send().Command("[PING]\r\n", kNoWindow));
    EXPECT_EQ(window.commandsSent, std::vector<std::string>{"[PING]\r\n"});
    EXPECT_TRUE(receiver_.Protocol().WaitForLine("[PING]\r\n", kEthernetTimeoutMs));
    ASSERT_TRUE(router.DrainUntil([&] { return !window.packets.empty(); }, kEthernetTimeoutMs));
    EXPECT_EQ(window.packets[0].bytes, kPingReply);
    EXPECT_EQ(window.packets[0].sourceId, id);

    ASSERT_TRUE(configurator.Ethernet().Close());
    ASSERT_TRUE(router.DrainUntil([&] { return window.connections.size() == 2; }, kEthernetTimeoutMs));
    EXPECT_EQ(window.connections[1].deviceId, id);
    EXPECT_EQ(window.connections[1].event, FLEXIO_ETHERNET_CLOSED);
    EXPECT_FALSE(configurator.Ethernet().Send().Command("[PING]\r\n", kNoWindow));
}

// ---------------------------------------------------------------------------------------------
// One transport only

class CQZTFlexIODeviceEthernetTcpTest : public ::testing::Test {
  protected:
    // The ping written while DEVICE_OPENING is queued and sent after the connection is made. Its
    // reply shows the link is up, and the single CONNECTED event becomes the first entry in every
    // TCP test's record.
    void SetUp() override {
        device_.SetId(kEthernetDeviceId);
        device_.SetDataCallback(collector_.Callback());
        device_.SetEventCallback(events_.Callback());
        ASSERT_EQ(device_.Configure(receiver_.ConnectionString().c_str(), 0), DEVICE_CONFIGURED);
        ASSERT_EQ(device_.Open(), DEVICE_OPENING);
        // Queued while connecting, sent once connected.
        ASSERT_EQ(device_.Write("[PING]\r\n", 8, nullptr), FLEXIO_DONE);
        ASSERT_TRUE(collector_.WaitForPacket(kPingReply, kEthernetTimeoutMs));
        ASSERT_EQ(events_.Kinds(), std::vector<FlexIODeviceEventKind>{DEVICE_EVENT_CONNECTED});
    }

    SocketReceiver receiver_{Transport::kTcp};
    PacketCollector collector_;
    DeviceEventRecorder events_;
    FlexIOErrorLog errorLog;
    CQZTFlexIODeviceEthernet device_{errorLog};
};

// Losing the peer logs one error and moves the device to DEVICE_ERROR, and the second event names
// the cause. The service-pass counter may rise by at most one in 300 ms. Unlike the serial device,
// writes are refused at once. Open stays in error, and Close adds no third event.
TEST_F(CQZTFlexIODeviceEthernetTcpTest, PeerCloseIsReportedOnceAndSetsErrorWithoutSpinning) {
    // An orderly close gives 30; a reset, should the close meet unread bytes, 28.
    const int before = errorLog.GetCount(30) + errorLog.GetCount(28);
    ASSERT_TRUE(receiver_.DropConnection());
    ASSERT_TRUE(WaitUntil([&] { return device_.GetState() == DEVICE_ERROR; }));
    EXPECT_EQ(errorLog.GetCount(30) + errorLog.GetCount(28), before + 1);
    ASSERT_TRUE(events_.WaitForEvents(2, kEthernetTimeoutMs));
    const FlexIODeviceEvent lost = events_.Events()[1];
    // An orderly close is the peer closing; a reset is a failed read with its error.
    if (lost.kind == DEVICE_EVENT_READ_FAILED) {
        EXPECT_EQ(lost.error, ECONNRESET);
    } else {
        EXPECT_EQ(lost.kind, DEVICE_EVENT_PEER_CLOSED);
    }
    EXPECT_EQ(lost.deviceId, kEthernetDeviceId);

    const uint64_t passes = device_.GetServicePasses();
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(device_.GetServicePasses() - passes, 1u) << "the thread keeps waking on a closed connection";

    EXPECT_EQ(device_.Write("[PING]\r\n", 8, nullptr), FLEXIO_FAILED);
    EXPECT_EQ(device_.GetState(), DEVICE_ERROR);
    EXPECT_EQ(device_.Open(), DEVICE_ERROR);
    device_.Close();
    EXPECT_EQ(device_.GetState(), DEVICE_CLOSED);
    EXPECT_EQ(events_.Events().size(), 2u) << "reported more than once";
}

TEST_F(CQZTFlexIODeviceEthernetTcpTest, CloseDeliversTheBytesHeldInTheFramerAsRaw) {
    const std::string frame = receiver_.Protocol().BuildOutput("PVT1B");
    const std::string cut = frame.substr(0, frame.size() / 2);
    // Cleared after SetUp's reply so the cut frame becomes packet 1 once Close flushes it.
    collector_.Clear();
    // One send: once the reply is out the cut frame behind it has been read as well.
    receiver_.Send("[PING]ETH1\r\n" + cut);
    ASSERT_TRUE(collector_.WaitForPacket(kPingReply, kEthernetTimeoutMs));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(collector_.Packets().size(), 1u) << "the cut frame came out before Close";

    device_.Close();
    const std::vector<CollectedPacket> packets = collector_.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].bytes, cut);
    EXPECT_EQ(packets[1].type, PACKET_RAW);
    EXPECT_EQ(packets[1].sourceId, kEthernetDeviceId);
    // The single event is SetUp's CONNECTED; Close adds nothing.
    EXPECT_EQ(events_.Events().size(), 1u) << "a Close is no failure";
}

// The device is pointed at a bound datagram socket, and that socket sends 2000 datagrams back to
// back to the device's local port. Each datagram must arrive, in order, as one packet. Each line
// is "[OK]" plus its number plus 400 x's plus CRLF, so i=0 gives 4+1+400+2=407 bytes.
TEST(CQZTFlexIODeviceEthernetUdpTest, ABurstOfDatagramsSentBackToBackAllArrive) {
    FlexIOErrorLog errorLog;
    constexpr int kDatagrams = 2000;
    // The sender the device is connected to.
    ClosedLoopbackPort sender(SOCK_DGRAM);
    ASSERT_GT(sender.Port(), 0);
    PacketCollector collector;
    DeviceEventRecorder events;
    CQZTFlexIODeviceEthernet device(errorLog);
    device.SetDataCallback(collector.Callback());
    device.SetEventCallback(events.Callback());
    ASSERT_EQ(device.Configure(("127.0.0.1," + std::to_string(sender.Port()) + ",2").c_str(), 0),
              DEVICE_CONFIGURED);
    // Over UDP a CONNECTED event comes even though nothing listens on the sender's port.
    ASSERT_EQ(device.Open(), DEVICE_OPENING);
    ASSERT_TRUE(events.WaitForEvents(1, kEthernetTimeoutMs));
    ASSERT_EQ(events.Kinds(), std::vector<FlexIODeviceEventKind>{DEVICE_EVENT_CONNECTED});

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(uint16_t(device.GetLocalPort()));
    std::string expected;
    for (int i = 0; i < kDatagrams; ++i) {
        // Reply lines of a few hundred bytes, each numbered, so a lost or reordered one shows.
        const std::string line = "[OK]" + std::to_string(i) + std::string(400, 'x') + "\r\n";
        ASSERT_EQ(sendto(sender.Fd(), line.data(), line.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                         sizeof target),
                  ssize_t(line.size()));
        expected += line;
    }
    ASSERT_TRUE(collector.WaitForBytes(expected.size(), kEthernetTimeoutMs))
        << collector.Packets().size() << " of " << kDatagrams << " datagrams";
    EXPECT_EQ(collector.Packets().size(), size_t(kDatagrams));
    EXPECT_TRUE(collector.Bytes() == expected) << "datagrams lost or reordered";
}

// A datagram sent to the device's port from a loopback port other than the receiver's must be
// dropped. The second ping's reply is awaited; if the stray line had been accepted it would have
// been framed first. So every collected packet must be a ping reply.
TEST(CQZTFlexIODeviceEthernetUdpTest, DatagramFromAnotherPortIsIgnored) {
    FlexIOErrorLog errorLog;
    SocketReceiver receiver(Transport::kUdp);
    PacketCollector collector;
    CQZTFlexIODeviceEthernet device(errorLog);
    device.SetDataCallback(collector.Callback());
    ASSERT_EQ(device.Configure(receiver.ConnectionString().c_str(), 0), DEVICE_CONFIGURED);
    ASSERT_EQ(device.Open(), DEVICE_OPENING);
    ASSERT_EQ(device.Write("[PING]\r\n", 8, nullptr), FLEXIO_DONE);
    ASSERT_TRUE(collector.WaitForPacket(kPingReply, kEthernetTimeoutMs));

    // A well-formed reply line from a loopback port that is not the receiver's.
    ClosedLoopbackPort stranger(SOCK_DGRAM);
    ASSERT_GT(stranger.Port(), 0);
    // The ports must differ, or the stray datagram would come from the receiver's own port.
    ASSERT_NE(stranger.Port(), int(receiver.Port()));
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(uint16_t(device.GetLocalPort()));
    const std::string stray = "[PING]STRAY\r\n";
    ASSERT_EQ(sendto(stranger.Fd(), stray.data(), stray.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                     sizeof target),
              ssize_t(stray.size()));

    // Had the stray datagram got in, it would be framed before this reply.
    ASSERT_EQ(device.Write("[PING]\r\n", 8, nullptr), FLEXIO_DONE);
    ASSERT_TRUE(collector.WaitForPacket(kPingReply, kEthernetTimeoutMs, 2));
    for (const CollectedPacket& p : collector.Packets()) EXPECT_EQ(p.bytes, kPingReply);
    EXPECT_EQ(device.GetState(), DEVICE_DATA_READY);
}

}  // namespace
