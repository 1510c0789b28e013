/*
 * Checks the polling serial-port device in three groups: parsing and opening with no live line,
 * exchanges with a simulated receiver on a pseudo-terminal, and opening through the configurator.
 * The simulated tests share one fixture. Its device sends packets to a collector and failures to
 * an event recorder, and each test must configure, then open, then write or read. Waits use the
 * long timeout so a slow machine still passes. Short sleeps appear only where a test must show
 * that nothing more arrives after an expected point.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIODevicePollingPort.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOMessages.h"
#include "tests/flexio/DeviceEventRecorder.h"
#include "tests/flexio/PacketCollector.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/InputSubscriptions.h"

namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

// Generous: a slow or loaded machine must not fail a test, but a hang must.
constexpr int kPollingTimeoutMs = 10000;
// Set as the device id in the fixture, and expected back as both source and device id on every
// packet and event.
constexpr int kPollingDeviceId = 17;

// Builds the six comma-separated fields Configure takes: port, rate, parity, parser keyword, then
// two flags that the table test reads back as DTR and RTS. For example "/dev/pts/3" gives
// "/dev/pts/3,57600,N,ZEPH,0,0".
std::string PollingConnection(const std::string& port, int baud = 57600, const char* keyword = "ZEPH") {
    return port + "," + std::to_string(baud) + ",N," + keyword + ",0,0";
}

// Bytes of every value, different for each seed, so a lost, doubled or moved block shows.
std::string Pattern(size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    // Byte i is (31*i + 101*seed + i/251) mod 256. Seed 0 starts 0, 31, 62; seed 1 starts at 101.
    // The i/251 term adds one every 251 bytes, so a long block does not simply repeat every 256
    // bytes.
    for (size_t i = 0; i < length; ++i) bytes[i] = char((i * 31 + seed * 101 + i / 251) & 0xFF);
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Without a port

struct PollingConfigureCase {
    const char* what;
    std::string connection;
    int state;
};

// Each case gets a fresh device so no earlier result can carry over, and both the return value and
// GetState must match. Lowercase "zeph" is accepted while "XYZ" is not, so keyword matching
// ignores case for known keywords.
TEST(CQZTFlexIODevicePollingPortTest, ConfigureTable) {
    FlexIOErrorLog errorLog;
    const std::vector<PollingConfigureCase> cases = {
        {"plain", "/dev/rfcomm0,115200,E,zeph,1,0", DEVICE_CONFIGURED},
        {"five fields", "/dev/rfcomm0,57600,N,ZEPH,0", DEVICE_BAD_CONFIG},
        {"unknown keyword", "/dev/rfcomm0,57600,N,XYZ,0,0", DEVICE_BAD_CONFIG},
        {"empty keyword", "/dev/rfcomm0,57600,N,,0,0", DEVICE_BAD_CONFIG},
        {"rate termios has not", "/dev/rfcomm0,12345,N,ZEPH,0,0", DEVICE_BAD_CONFIG},
        {"empty", "", DEVICE_BAD_CONFIG},
    };
    for (const PollingConfigureCase& c : cases) {
        SCOPED_TRACE(c.what);
        CQZTFlexIODevicePollingPort device(errorLog);
        EXPECT_EQ(device.Configure(c.connection.c_str(), 0), c.state);
        EXPECT_EQ(device.GetState(), c.state);
    }

    CQZTFlexIODevicePollingPort device(errorLog);
    ASSERT_EQ(device.Configure("/dev/rfcomm0,115200,E,zeph,1,0", 0), DEVICE_CONFIGURED);
    EXPECT_EQ(device.GetSettings().PortName(), "/dev/rfcomm0");
    EXPECT_EQ(device.GetSettings().BaudRate(), 115200u);
    EXPECT_EQ(device.GetSettings().Parity(), 'E');
    EXPECT_TRUE(device.GetSettings().Dtr());
    EXPECT_FALSE(device.GetSettings().Rts());
    EXPECT_EQ(device.GetParserKind(), PARSER_ZEPH);
    EXPECT_EQ(device.GetConfiguration(), "/dev/rfcomm0,115200,E,zeph,1,0");
    // Starting from an all-zero termios shows which bits the settings set themselves: parity 'E'
    // must give PARENB without PARODD, plus 8 data bits.
    const termios t = device.GetSettings().BuildTermios(termios{});
    EXPECT_EQ(cfgetospeed(&t), speed_t(B115200));
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD), tcflag_t(PARENB));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));

    // A null string is refused like the empty one instead of being read.
    EXPECT_EQ(device.Configure(nullptr, 0), DEVICE_BAD_CONFIG);
}

struct PollingOpenFailureCase {
    const char* what;
    std::string port;
    int error;
};

// The strings are well formed, so Configure succeeds and the failure shows only at Open. Each case
// then expects four things: the case's error code counted once more in the log, the error state, a
// Write that fails with zero written, and a Close that still reaches the closed state.
TEST(CQZTFlexIODevicePollingPortTest, OpenFailuresGiveErrorState) {
    FlexIOErrorLog errorLog;
    const std::vector<PollingOpenFailureCase> cases = {
        {"missing port", "/dev/does-not-exist", 17},
        {"empty port name", "", 17},
        {"not a terminal", "/dev/null", 43},
    };
    for (const PollingOpenFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        CQZTFlexIODevicePollingPort device(errorLog);
        ASSERT_EQ(device.Configure(PollingConnection(c.port).c_str(), 0), DEVICE_CONFIGURED);
        // The count is taken per case because one log is shared by all cases.
        const int before = errorLog.GetCount(c.error);
        EXPECT_EQ(device.Open(), DEVICE_ERROR);
        EXPECT_EQ(device.GetState(), DEVICE_ERROR);
        EXPECT_EQ(errorLog.GetCount(c.error), before + 1);
        int written = -1;
        EXPECT_EQ(device.Write("[PING]\r\n", 8, &written), FLEXIO_FAILED);
        EXPECT_EQ(written, 0);
        device.Close();
        EXPECT_EQ(device.GetState(), DEVICE_CLOSED);
    }
}

// After a refused Configure the device keeps the bad-config state, and Open returns that state
// without touching the port.
TEST(CQZTFlexIODevicePollingPortTest, OpenOnlyFromConfiguredOrClosed) {
    FlexIOErrorLog errorLog;
    CQZTFlexIODevicePollingPort device(errorLog);
    ASSERT_EQ(device.Configure("/dev/rfcomm0,57600,N,xyz,0,0", 0), DEVICE_BAD_CONFIG);
    EXPECT_EQ(device.Open(), DEVICE_BAD_CONFIG);
}

// ---------------------------------------------------------------------------------------------
// Against the simulated receiver

class CQZTFlexIODevicePollingPortSimTest : public ::testing::Test {
  protected:
    // Id and callbacks are set before any Configure or Open, so the reader delivers its very first
    // packet to the collector.
    void SetUp() override {
        device_.SetId(kPollingDeviceId);
        device_.SetDataCallback(collector_.Callback());
        device_.SetEventCallback(events_.Callback());
    }

    void ConfigureAndOpen(int baud = 57600) {
        ASSERT_EQ(device_.Configure(PollingConnection(receiver_.SlavePath(), baud).c_str(), 0), DEVICE_CONFIGURED);
        ASSERT_EQ(device_.Open(), DEVICE_OPEN);
    }

    void Write(const std::string& bytes) {
        int written = -1;
        ASSERT_EQ(device_.Write(bytes.data(), int(bytes.size()), &written), FLEXIO_DONE);
        ASSERT_EQ(written, int(bytes.size()));
    }

    // Clears the collector first so a reply from earlier in the test cannot satisfy the wait. The
    // receiver was built with "BT" and answers a ping with that name appended.
    void ExpectPingRoundTrip() {
        collector_.Clear();
        Write("[PING]\r\n");
        EXPECT_TRUE(collector_.WaitForPacket("[PING]BT\r\n", kPollingTimeoutMs));
    }

    // Reads the settings from the receiver's end of the line, so it checks what Configure applied
    // to the port and not what the device recorded.
    speed_t LineSpeed() {
        termios t{};
        EXPECT_TRUE(receiver_.GetLineSettings(&t));
        return cfgetospeed(&t);
    }

    PtyReceiver receiver_{"BT"};
    PacketCollector collector_;
    DeviceEventRecorder events_;
    // Declared last: destroyed first, so its thread never calls into a dead collector.
    FlexIOErrorLog errorLog;
    CQZTFlexIODevicePollingPort device_{errorLog};
};

// Waits for the receiver to see the command, then for one packet. The sleep then shows the reply
// was not split or doubled. The packet must be typed ZEPH and carry the fixture's id as both
// source and device.
TEST_F(CQZTFlexIODevicePollingPortSimTest, PingReplyArrivesAsOnePacketFromThisDevice) {
    ConfigureAndOpen();
    Write("[PING]\r\n");
    ASSERT_TRUE(receiver_.Protocol().WaitForLine("[PING]\r\n", kPollingTimeoutMs));
    ASSERT_TRUE(collector_.WaitForPackets(1, kPollingTimeoutMs));
    std::this_thread::sleep_for(150ms);  // nothing else may follow

    const std::vector<CollectedPacket> packets = collector_.Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].bytes, "[PING]BT\r\n");
    EXPECT_EQ(packets[0].type, PACKET_ZEPH);
    EXPECT_EQ(packets[0].sourceId, kPollingDeviceId);
    EXPECT_EQ(packets[0].deviceId, kPollingDeviceId);
    EXPECT_EQ(receiver_.Protocol().ReceivedBytes(), "[PING]\r\n");
}

// A Write before Open is refused and not held back: after Open the receiver has seen only the
// later ping, not the earlier VERSION.
TEST_F(CQZTFlexIODevicePollingPortSimTest, WriteBeforeOpenQueuesNothing) {
    ASSERT_EQ(device_.Configure(PollingConnection(receiver_.SlavePath()).c_str(), 0), DEVICE_CONFIGURED);
    int written = -1;
    EXPECT_EQ(device_.Write("[VERSION]\r\n", 11, &written), FLEXIO_FAILED);
    EXPECT_EQ(written, 0);
    ASSERT_EQ(device_.Open(), DEVICE_OPEN);
    ExpectPingRoundTrip();
    EXPECT_EQ(receiver_.Protocol().ReceivedBytes(), "[PING]\r\n");
}

// Sends half the frames, then an NMEA sentence, noise and a status line. It waits until the
// receiver has seen the VERSION command and only then sends the second half, so the replies land
// between the two bursts.
TEST_F(CQZTFlexIODevicePollingPortSimTest, BurstArrivesWholeAndInOrder) {
    // Many rounds' worth: each round reads at most 2047 bytes, so the rest must wait in the line.
    constexpr int kFrames = 400;
    const std::string nmea = SimulatedReceiverProtocol::NmeaSentence(
        "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    const std::string frame = receiver_.Protocol().BuildOutput("PVT1B");
    ASSERT_FALSE(frame.empty());
    ConfigureAndOpen();

    receiver_.SendBurst("PVT1B", kFrames / 2);
    receiver_.Send(nmea + "\x01\x02garbage\xff" + "[BATSTAT]12.1,OK\r\n");
    Write("[PING]\r\n[VERSION]\r\n");
    ASSERT_TRUE(receiver_.Protocol().WaitForLine("[VERSION]\r\n", kPollingTimeoutMs));
    receiver_.SendBurst("PVT1B", kFrames / 2);
    receiver_.Send(nmea);
    ASSERT_TRUE(receiver_.WaitUntilSent(kPollingTimeoutMs));

    // SentBytes holds everything the receiver wrote, its replies included. Noise must therefore be
    // delivered too, byte for byte, in order.
    const std::string sent = receiver_.SentBytes();
    ASSERT_TRUE(collector_.WaitForBytes(sent.size(), kPollingTimeoutMs))
        << collector_.Bytes().size() << " of " << sent.size();
    EXPECT_TRUE(collector_.Bytes() == sent) << "delivered bytes differ from the bytes sent";

    int frames = 0, nmeaPackets = 0, replies = 0;
    TallyBurst(collector_.Packets(), kPollingDeviceId, "[PVT1B]", frame.size(), nmea, "[PING]BT\r\n", &frames,
               &nmeaPackets, &replies);
    EXPECT_EQ(frames, kFrames);
    EXPECT_EQ(nmeaPackets, 2);
    EXPECT_EQ(replies, 3);  // the ping reply and two version lines
}

TEST_F(CQZTFlexIODevicePollingPortSimTest, AMegabyteBurstIsReadWithoutThrottling) {
    // A round that stopped after 2047 bytes could take in no more than about 40 KB/s; on a real
    // line the rest would overflow the port. Each round must read what the line holds.
    const std::string frame = receiver_.Protocol().BuildOutput("PVT1B");
    ASSERT_FALSE(frame.empty());
    // Rounds up to the frame count that reaches 1 MiB. With a 100-byte frame, 1048576/100 =
    // 10485.76 gives 10486 frames, or 1048600 bytes.
    const int count = int((1024 * 1024 + frame.size() - 1) / frame.size());
    ConfigureAndOpen();
    receiver_.SendBurst("PVT1B", count);
    ASSERT_TRUE(receiver_.WaitUntilSent(kPollingTimeoutMs));
    const std::string sent = receiver_.SentBytes();
    ASSERT_GE(sent.size(), 1024u * 1024u);
    ASSERT_TRUE(collector_.WaitForBytes(sent.size(), kPollingTimeoutMs))
        << collector_.Bytes().size() << " of " << sent.size();
    EXPECT_TRUE(collector_.Bytes() == sent) << "delivered bytes differ from the bytes sent";

    // The line holds far more than 2047 bytes after a round's wait; one round takes all of it.
    EXPECT_GT(device_.GetMostBytesInOneRound(), uint64_t(4 * CQZTFlexIODevicePollingPort::kReadBufferSize));
    int frames = 0, nmeaPackets = 0, replies = 0;
    TallyBurst(collector_.Packets(), kPollingDeviceId, "[PVT1B]", frame.size(), "", "", &frames, &nmeaPackets,
               &replies);
    EXPECT_EQ(frames, count);
}

// The reply is a whole packet, but the half frame after it stays in the framer until Close. Close
// must then hand it out as exactly one RAW packet with the device's id and raise no event.
TEST_F(CQZTFlexIODevicePollingPortSimTest, CloseDeliversTheBytesHeldInTheFramerAsRaw) {
    const std::string frame = receiver_.Protocol().BuildOutput("PVT1B");
    const std::string cut = frame.substr(0, frame.size() / 2);
    ConfigureAndOpen();
    // One write: once the reply is out the cut frame behind it has been read as well.
    receiver_.Send("[PING]BT\r\n" + cut);
    ASSERT_TRUE(collector_.WaitForPacket("[PING]BT\r\n", kPollingTimeoutMs));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(collector_.Packets().size(), 1u) << "the cut frame came out before Close";

    device_.Close();
    const std::vector<CollectedPacket> packets = collector_.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].bytes, cut);
    EXPECT_EQ(packets[1].type, PACKET_RAW);
    EXPECT_EQ(packets[1].sourceId, kPollingDeviceId);
    EXPECT_TRUE(events_.Events().empty()) << "a Close is no failure";
}

// Each block is seeded by its index so every block differs; a block that is lost, doubled or
// swapped therefore breaks the final comparison.
TEST_F(CQZTFlexIODevicePollingPortSimTest, WritesArriveWholeAndInOrder) {
    // A full 2048-byte packet, packets that fill a round only two at a time, a write longer than a
    // packet, and single bytes between them.
    const std::vector<size_t> sizes = {2048, 1000, 1000, 1000, 1, 3000, 2047, 1, 2048};
    ConfigureAndOpen();
    std::string expected;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string bytes = Pattern(sizes[i], unsigned(i));
        Write(bytes);
        expected += bytes;
    }
    // Waiting on the byte count alone would pass if extra bytes followed. The sleep and the exact
    // comparison rule that out.
    ASSERT_TRUE(receiver_.Protocol().WaitForReceived(expected.size(), kPollingTimeoutMs))
        << receiver_.Protocol().ReceivedBytes().size() << " of " << expected.size();
    std::this_thread::sleep_for(150ms);  // nothing may follow
    EXPECT_TRUE(receiver_.Protocol().ReceivedBytes() == expected) << "bytes lost, changed or reordered";
}

// WritePacket takes the packet's own bytes. Two packets come back because the receiver answers
// VERSION with two lines.
TEST_F(CQZTFlexIODevicePollingPortSimTest, WritePacketSendsThePacketBytes) {
    ConfigureAndOpen();
    CQZTFlexIOPacket packet;
    packet.SetData("[VERSION]\r\n", 11, PACKET_ZEPH);
    EXPECT_EQ(device_.WritePacket(packet, nullptr), FLEXIO_DONE);
    EXPECT_TRUE(receiver_.Protocol().WaitForLine("[VERSION]\r\n", kPollingTimeoutMs));
    EXPECT_TRUE(collector_.WaitForPackets(2, kPollingTimeoutMs));
}

// After the hang-up the device must reach the error state and report one event with its id. In 300
// ms the service-pass counter may then grow by at most one, which shows the thread stopped polling
// the dead port. Write and Open still fail afterwards, and Close still reaches the closed state.
TEST_F(CQZTFlexIODevicePollingPortSimTest, HangUpPutsDeviceInErrorWithoutSpinning) {
    ConfigureAndOpen();
    ExpectPingRoundTrip();

    EXPECT_TRUE(events_.Events().empty());
    ASSERT_TRUE(receiver_.HangUp());
    ASSERT_TRUE(WaitUntil([&] { return device_.GetState() == DEVICE_ERROR; }));
    ASSERT_TRUE(events_.WaitForEvents(1, kPollingTimeoutMs));
    EXPECT_EQ(events_.Events()[0].deviceId, kPollingDeviceId);

    const uint64_t rounds = device_.GetServicePasses();
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(device_.GetServicePasses() - rounds, 1u) << "the thread keeps polling a dead port";

    int written = -1;
    EXPECT_EQ(device_.Write("[PING]\r\n", 8, &written), FLEXIO_FAILED);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(device_.Open(), DEVICE_ERROR);
    device_.Close();
    EXPECT_EQ(device_.GetState(), DEVICE_CLOSED);
    EXPECT_EQ(events_.Kinds(), std::vector<FlexIODeviceEventKind>{DEVICE_EVENT_HUNG_UP});
}

// A Configure with second argument 1 on an open device changes the line rate at once and leaves it
// open. Refused strings (five fields, unknown keyword, a rate termios lacks) return bad-config
// while the state stays open and the rate stays 115200. Here the return value and GetState differ,
// unlike in the table test.
TEST_F(CQZTFlexIODevicePollingPortSimTest, ReconfigureWhileOpenAppliesAtOnceAndKeepsItOpen) {
    ConfigureAndOpen(57600);
    EXPECT_EQ(LineSpeed(), speed_t(B57600));

    EXPECT_EQ(device_.Configure(PollingConnection(receiver_.SlavePath(), 115200).c_str(), 1), DEVICE_CONFIGURED);
    EXPECT_EQ(device_.GetState(), DEVICE_OPEN);
    EXPECT_EQ(LineSpeed(), speed_t(B115200));
    ExpectPingRoundTrip();

    // Refused strings change the result only: the port keeps its line settings and stays open.
    const std::vector<std::string> refused = {
        receiver_.SlavePath() + ",9600,N,ZEPH,0",
        PollingConnection(receiver_.SlavePath(), 9600, "XYZ"),
        PollingConnection(receiver_.SlavePath(), 12345),
    };
    for (const std::string& connection : refused) {
        SCOPED_TRACE(connection);
        EXPECT_EQ(device_.Configure(connection.c_str(), 1), DEVICE_BAD_CONFIG);
        EXPECT_EQ(device_.GetState(), DEVICE_OPEN);
        EXPECT_EQ(LineSpeed(), speed_t(B115200));
    }
    ExpectPingRoundTrip();
}

// Open on an open device returns the open state and leaves a working port; the second ping proves
// it.
TEST_F(CQZTFlexIODevicePollingPortSimTest, OpenWhileOpenReopensThePort) {
    ConfigureAndOpen();
    ExpectPingRoundTrip();
    EXPECT_EQ(device_.Open(), DEVICE_OPEN);
    EXPECT_EQ(device_.GetState(), DEVICE_OPEN);
    ExpectPingRoundTrip();
}

// The OUTPUT command makes the receiver send frames on its own, so packets keep coming until
// Close. The count must stay frozen for 300 ms after Close. Configuring and opening again must
// then work.
TEST_F(CQZTFlexIODevicePollingPortSimTest, CloseStopsDeliveryAndReopenWorks) {
    ConfigureAndOpen();
    Write("[OUTPUT]PVT1B,ONTIME,.1\r\n");
    ASSERT_TRUE(collector_.WaitForPackets(4, kPollingTimeoutMs));
    device_.Close();
    EXPECT_EQ(device_.GetState(), DEVICE_CLOSED);
    const size_t after = collector_.Packets().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(collector_.Packets().size(), after) << "packets delivered after Close";

    ConfigureAndOpen();
    ExpectPingRoundTrip();
}

// Nothing reads the master side, so once the line fills, writes stall. The 256 KiB Write is
// accepted and queued, and the failure appears later only as an event. Over three room waits the
// log's count under code 98 must rise by exactly one. The device lives in an inner scope so it is
// closed and destroyed before the descriptors it uses.
TEST(CQZTFlexIODevicePollingPortRoundTest, APortThatTakesNoBytesFailsTheWriteOnce) {
    FlexIOErrorLog errorLog;
    // A line whose other end never reads: once its buffer is full the port takes nothing more.
    int master = -1;
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    constexpr int kRoomWaitMs = 100;
    DeviceEventRecorder events;
    {
        // Keeps the normal round length but shortens the wait for room on the line to 100 ms.
        CQZTFlexIODevicePollingPort device(errorLog, CQZTFlexIODevicePollingPort::kRoundMs, kRoomWaitMs);
        device.SetId(kPollingDeviceId);
        device.SetEventCallback(events.Callback());
        ASSERT_EQ(device.Configure(PollingConnection(name).c_str(), 0), DEVICE_CONFIGURED);
        ASSERT_EQ(device.Open(), DEVICE_OPEN);
        const int shortWrites = errorLog.GetCount(98);
        const std::string bytes(256 * 1024, 'c');
        ASSERT_EQ(device.Write(bytes.data(), int(bytes.size()), nullptr), FLEXIO_DONE);
        // A null written pointer is accepted because the result comes later, through the event
        // callback.
        ASSERT_TRUE(events.WaitForEvents(1, kPollingTimeoutMs));
        // What was queued behind the failed batch is dropped, not tried round after round.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * kRoomWaitMs));
        EXPECT_EQ(errorLog.GetCount(98), shortWrites + 1);
        device.Close();
    }
    close(master);
    close(slave);
    const std::vector<FlexIODeviceEvent> reported = events.Events();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].kind, DEVICE_EVENT_WRITE_FAILED);
    EXPECT_EQ(reported[0].deviceId, kPollingDeviceId);
    EXPECT_FALSE(reported[0].text.empty());
}

TEST(CQZTFlexIODevicePollingPortRoundTest, CloseInterruptsTheRoundWait) {
    FlexIOErrorLog errorLog;
    // With a round this long, a Close that waited for the round to end would take a minute.
    constexpr int kLongRoundMs = 60000;
    PtyReceiver receiver;
    CQZTFlexIODevicePollingPort device(errorLog, kLongRoundMs);
    ASSERT_EQ(device.Configure(PollingConnection(receiver.SlavePath()).c_str(), 0), DEVICE_CONFIGURED);
    ASSERT_EQ(device.Open(), DEVICE_OPEN);
    std::this_thread::sleep_for(100ms);  // the thread is in its wait by now
    const SteadyTime::time_point start = SteadyTime::now();
    device.Close();
    // The limit is 60000/3 = 20000 ms, so Close must break out of the round's wait instead of
    // waiting for the round to end.
    EXPECT_LT(SteadyTime::now() - start, std::chrono::milliseconds(kLongRoundMs / 3));
    EXPECT_EQ(device.GetState(), DEVICE_CLOSED);
}

// ---------------------------------------------------------------------------------------------
// Through the configurator

TEST(CQZTFlexIODevicePollingPortConfiguratorTest, NonOverlappedSerialInputPingsThroughPollingPort) {
    // Runs the full configurator path: factory, channel, subscription and window routing.
    constexpr int kChannel = CQZTFlexIOConfigurator::kReceiverChannel;
    ScopedQueueRouter router;
    PtyReceiver receiver("BT");
    std::vector<int> made;
    // Records each device type the factory is asked for, so the test can show that a serial input
    // opened with false builds only a polling port.
    CQZTFlexIOConfigurator configurator(router, [&made](int type, FlexIOErrorLog& errorLog) {
        made.push_back(type);
        return CreateFlexIODevice(type, errorLog);
    });
    RecordingWindow window{router};

    ASSERT_TRUE(
        configurator.Channel(kChannel).OpenSerialInput(PollingConnection(receiver.SlavePath()), false));
    EXPECT_EQ(made, std::vector<int>{FLEXIO_DEVICE_POLLINGPORT});
    const int id = configurator.Channel(kChannel).GetSerialInputId();
    ASSERT_TRUE(SubscribeToSerialInput(configurator, "[PING]", window.Handle(), kChannel));
    ASSERT_TRUE(configurator.Channel(kChannel).Send().Command("[PING]\r\n", kNoWindow));
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[PING]\r\n", kPollingTimeoutMs));
    ASSERT_TRUE(router.DrainUntil([&] { return !window.packets.empty(); }, kPollingTimeoutMs));
    EXPECT_EQ(window.packets[0].bytes, "[PING]BT\r\n");
    // A packet routed to the window carries the serial input's id as its source, not the fixture
    // id used elsewhere.
    EXPECT_EQ(window.packets[0].sourceId, id);
    EXPECT_TRUE(configurator.Channel(kChannel).CloseSerialInput());
    // Once the serial input is closed, a channel command fails instead of being queued.
    EXPECT_FALSE(configurator.Channel(kChannel).Send().Command("[PING]\r\n", kNoWindow));
}

}  // namespace
