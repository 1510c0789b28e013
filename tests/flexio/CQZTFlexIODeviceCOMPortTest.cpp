/*
 * Tests the serial-port device from configuration text through termios settings, open and close
 * states, write checks and data delivery. Most tests use a simulated receiver on a
 * pseudo-terminal. The fixture attaches a PacketCollector as the data callback and a
 * DeviceEventRecorder as the event callback before any Configure or Open. A test writes commands
 * through the device, then waits for the receiver to record the lines and for the collector to
 * gather the replies. The error log is shared, so each test reads a code's count before acting and
 * checks how much it rose afterwards.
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

#include "flexio/CQZTFlexIODeviceCOMPort.h"
#include "flexio/FlexIOErrorLog.h"
#include "tests/flexio/DeviceEventRecorder.h"
#include "tests/flexio/PacketCollector.h"
#include "tests/sim/PtyReceiver.h"

namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

// Generous: a slow or loaded machine must not fail a test, but a hang must.
constexpr int kTimeoutMs = 10000;
// Set with SetId and checked again as sourceId and deviceId on packets and events, which shows the
// device tags its output with its own id.
constexpr int kDeviceId = 42;

// Builds the six-field text: port, baud, parity letter, parser keyword ZEPH, then the DTR and RTS
// flags, both 0. For example, Connection("/dev/pts/3") gives "/dev/pts/3,57600,N,ZEPH,0,0". In the
// table only a flag of 1 turns a line on, so "1,0" gives DTR on and RTS off, and "2,1" gives DTR
// off and RTS on.
std::string Connection(const std::string& port, int baud = 57600, const char* parity = "N") {
    return port + "," + std::to_string(baud) + "," + parity + ",ZEPH,0,0";
}

// ---------------------------------------------------------------------------------------------
// Configure

enum class Parity { None, Even, Odd };

// One row of the configure table. The fields after state have defaults, so a refused row lists
// only three values and a plain no-parity ZEPH row can stop after speed.
struct ConfigureCase {
    const char* what;
    std::string connection;
    int state;
    // Checked when state is DEVICE_CONFIGURED:
    uint32_t baud = 0;
    // The termios speed constant expected for both input and output after BuildTermios, checked
    // apart from the numeric baud.
    speed_t speed = B0;
    Parity parity = Parity::None;
    bool dtr = false;
    bool rts = false;
    // Rows with another framer keyword override this default.
    int parser = PARSER_ZEPH;
};

// Each row gets a fresh device, so one row's settings cannot carry over into the next. For
// accepted rows, GetConfiguration must return the text exactly as given, even "57600x" or a
// lower-case keyword. BuildTermios, started from a cooked line, must give raw 8-bit I/O with no
// flow control and reads that do not block.
TEST(CQZTFlexIODeviceCOMPortTest, ConfigureTable) {
    FlexIOErrorLog errorLog;
    // Parity is the first letter of its field and is case-sensitive: "Even" gives E, but a
    // lower-case "o" gives no parity. Keywords are case-insensitive. QUILLSTON and tarvosk select
    // the byte-stream framer, and KD7730 selects its own framer. A count other than six fields, a
    // rate termios lacks, a rate of zero or below, or a port field of 5000 characters is refused.
    const std::vector<ConfigureCase> cases = {
        {"plain", "/dev/ttyUSB0,57600,N,ZEPH,1,0", DEVICE_CONFIGURED, 57600, B57600, Parity::None, true,
         false},
        {"even, lower-case keyword", "/dev/ttyS0,115200,E,zeph,0,1", DEVICE_CONFIGURED, 115200, B115200,
         Parity::Even, false, true},
        {"odd, flag 2 is off", "/dev/ttyACM0,9600,O,ZEPH,2,1", DEVICE_CONFIGURED, 9600, B9600, Parity::Odd,
         false, true},
        {"lower-case o is no parity", "/dev/ttyUSB0,57600,o,ZEPH,0,0", DEVICE_CONFIGURED, 57600, B57600},
        {"parity word uses its first letter", "/dev/ttyUSB0,57600,Even,ZEPH,0,0", DEVICE_CONFIGURED, 57600,
         B57600, Parity::Even},
        {"baud read as atoi does", "/dev/ttyUSB0,57600x,N,ZEPH,0,0", DEVICE_CONFIGURED, 57600, B57600},
        {"path with a comma", "/dev/serial/by-id/a*b,230400,N,ZEPH,0,0", DEVICE_CONFIGURED, 230400, B230400},
        {"five fields", "/dev/ttyUSB0,57600,N,ZEPH,0", DEVICE_BAD_CONFIG},
        {"seven fields", "/dev/ttyUSB0,57600,N,ZEPH,0,0,0", DEVICE_BAD_CONFIG},
        {"empty", "", DEVICE_BAD_CONFIG},
        {"unknown keyword", "/dev/ttyUSB0,57600,N,xyz,0,0", DEVICE_BAD_CONFIG},
        {"empty keyword", "/dev/ttyUSB0,57600,N,,0,0", DEVICE_BAD_CONFIG},
        {"block framer", "/dev/ttyUSB0,57600,N,QUILLSTON,0,0", DEVICE_CONFIGURED, 57600, B57600, Parity::None,
         false, false, PARSER_BYTESTREAM},
        {"block framer, other keyword", "/dev/ttyUSB0,57600,N,tarvosk,0,0", DEVICE_CONFIGURED, 57600, B57600,
         Parity::None, false, false, PARSER_BYTESTREAM},
        {"KD7730 framer", "/dev/ttyUSB0,57600,N,KD7730,0,0", DEVICE_CONFIGURED, 57600, B57600, Parity::None,
         false, false, PARSER_KD7730},
        {"rate termios has not", "/dev/ttyUSB0,12345,N,ZEPH,0,0", DEVICE_BAD_CONFIG},
        {"zero rate", "/dev/ttyUSB0,0,N,ZEPH,0,0", DEVICE_BAD_CONFIG},
        {"negative rate", "/dev/ttyUSB0,-9600,N,ZEPH,0,0", DEVICE_BAD_CONFIG},
        {"over-long port field", "/dev/" + std::string(5000, 'x') + ",57600,N,ZEPH,0,0", DEVICE_BAD_CONFIG},
    };
    // A cooked line with flow control: every bit of it must go.
    termios cooked{};
    cooked.c_iflag = ICRNL | IXON | IXOFF | ISTRIP;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_lflag = ICANON | ECHO | ISIG;
    // PARENB and CS7 are set here so the checks show BuildTermios rebuilds parity and character
    // size from the settings instead of keeping the input's bits.
    cooked.c_cflag = CS7 | CSTOPB | CRTSCTS | PARENB;

    for (const ConfigureCase& c : cases) {
        SCOPED_TRACE(c.what);
        CQZTFlexIODeviceCOMPort device(errorLog);
        EXPECT_EQ(device.Configure(c.connection.c_str(), 0), c.state);
        EXPECT_EQ(device.GetState(), c.state);
        // A refused row's settings are left unchecked; only its return value and state count.
        if (c.state != DEVICE_CONFIGURED) continue;

        EXPECT_EQ(device.GetParserKind(), c.parser);
        EXPECT_EQ(device.GetConfiguration(), c.connection);
        EXPECT_EQ(device.GetSettings().BaudRate(), c.baud);
        EXPECT_EQ(device.GetSettings().Dtr(), c.dtr);
        EXPECT_EQ(device.GetSettings().Rts(), c.rts);

        const termios t = device.GetSettings().BuildTermios(cooked);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        // Only the CSIZE bits are compared, because CS7 in the input must be replaced by CS8.
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        // With VMIN and VTIME both 0, a read returns at once with whatever bytes are waiting, so
        // the reader thread never blocks inside read.
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
        // Masked to PARENB|PARODD and mapped from the row: None gives 0, Even gives PARENB alone,
        // and Odd gives both bits.
        const tcflag_t parity = t.c_cflag & (PARENB | PARODD);
        EXPECT_EQ(parity, c.parity == Parity::None   ? 0u
                          : c.parity == Parity::Even ? tcflag_t(PARENB)
                                                     : tcflag_t(PARENB | PARODD));
    }
}

// The serial device refuses a null text with DEVICE_BAD_CONFIG, whereas the Ethernet device below
// logs a null and keeps its state.
TEST(CQZTFlexIODeviceCOMPortTest, ConfigureNullIsRefused) {
    FlexIOErrorLog errorLog;
    CQZTFlexIODeviceCOMPort device(errorLog);
    EXPECT_EQ(device.Configure(nullptr, 0), DEVICE_BAD_CONFIG);
}

// A six-field text is applied field by field. Each field that is accepted is kept even when
// another field is refused. In the first call the keyword XYZ is refused, so the parser stays ZEPH
// while port, baud, parity and DTR take the new values. In the second call the rate 12345 is
// refused, so baud stays 9600 while the port moves to ttyUSB2.
TEST(CQZTFlexIODeviceCOMPortTest, RefusedFieldKeepsItsSettingOthersAreTaken) {
    FlexIOErrorLog errorLog;
    CQZTFlexIODeviceCOMPort device(errorLog);
    ASSERT_EQ(device.Configure("/dev/ttyUSB0,57600,N,ZEPH,0,0", 0), DEVICE_CONFIGURED);

    EXPECT_EQ(device.Configure("/dev/ttyUSB1,9600,E,XYZ,1,1", 0), DEVICE_BAD_CONFIG);
    EXPECT_EQ(device.GetParserKind(), PARSER_ZEPH);
    EXPECT_EQ(device.GetSettings().PortName(), "/dev/ttyUSB1");
    EXPECT_EQ(device.GetSettings().BaudRate(), 9600u);
    EXPECT_EQ(device.GetSettings().Parity(), 'E');
    EXPECT_TRUE(device.GetSettings().Dtr());

    EXPECT_EQ(device.Configure("/dev/ttyUSB2,12345,O,ZEPH,0,0", 0), DEVICE_BAD_CONFIG);
    EXPECT_EQ(device.GetSettings().BaudRate(), 9600u);
    EXPECT_EQ(device.GetSettings().PortName(), "/dev/ttyUSB2");

    // A wrong field count changes nothing.
    EXPECT_EQ(device.Configure("/dev/ttyUSB3,57600,N", 0), DEVICE_BAD_CONFIG);
    // A three-field text is refused before any field is applied, so the port name from the call
    // before it remains.
    EXPECT_EQ(device.GetSettings().PortName(), "/dev/ttyUSB2");
}

// ---------------------------------------------------------------------------------------------
// Open without a receiver

struct OpenFailureCase {
    const char* what;
    std::string port;
    // The error-log code that must rise by exactly one when Open fails.
    int error;
};

// Configure never touches the port, so each of these names configures; the failure appears only at
// Open. A missing or empty name logs code 16. /dev/null opens but is not a terminal, so it logs
// 42. From DEVICE_ERROR a second Open still returns DEVICE_ERROR, and Close returns the device to
// DEVICE_CLOSED.
TEST(CQZTFlexIODeviceCOMPortTest, OpenFailuresGiveErrorState) {
    FlexIOErrorLog errorLog;
    const std::vector<OpenFailureCase> cases = {
        {"missing port", "/dev/does-not-exist", 16},
        {"empty port name", "", 16},
        {"not a terminal", "/dev/null", 42},
    };
    for (const OpenFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        CQZTFlexIODeviceCOMPort device(errorLog);
        ASSERT_EQ(device.Configure(Connection(c.port).c_str(), 0), DEVICE_CONFIGURED);
        // Read before Open because one log serves every case in the loop.
        const int before = errorLog.GetCount(c.error);
        EXPECT_EQ(device.Open(), DEVICE_ERROR);
        EXPECT_EQ(device.GetState(), DEVICE_ERROR);
        EXPECT_EQ(errorLog.GetCount(c.error), before + 1);
        // Only a configured device opens.
        EXPECT_EQ(device.Open(), DEVICE_ERROR);
        device.Close();
        EXPECT_EQ(device.GetState(), DEVICE_CLOSED);
    }
}

// When the device is not configured, Open leaves the state alone and returns it: DEVICE_CLOSED on
// a fresh device, DEVICE_BAD_CONFIG after a refused text.
TEST(CQZTFlexIODeviceCOMPortTest, OpenOnlyFromConfigured) {
    FlexIOErrorLog errorLog;
    CQZTFlexIODeviceCOMPort device(errorLog);
    EXPECT_EQ(device.Open(), DEVICE_CLOSED);
    ASSERT_EQ(device.Configure("/dev/ttyUSB0,57600,N,xyz,0,0", 0), DEVICE_BAD_CONFIG);
    EXPECT_EQ(device.Open(), DEVICE_BAD_CONFIG);
}

// The device here is never configured, so arguments are checked before state. Null data or a
// negative length fails and sets *written to 0. A zero length succeeds with 0 written. A null
// written pointer is allowed, and three bytes are accepted and queued even though nothing is open.
TEST(CQZTFlexIODeviceCOMPortTest, WriteArgumentsAreChecked) {
    FlexIOErrorLog errorLog;
    CQZTFlexIODeviceCOMPort device(errorLog);
    int written = -1;
    EXPECT_EQ(device.Write(nullptr, 5, &written), FLEXIO_FAILED);
    EXPECT_EQ(written, 0);
    written = -1;
    EXPECT_EQ(device.Write("abc", -1, &written), FLEXIO_FAILED);
    EXPECT_EQ(written, 0);
    written = -1;
    EXPECT_EQ(device.Write("abc", 0, &written), FLEXIO_DONE);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(device.Write("abc", 3, nullptr), FLEXIO_DONE);
}

// The 256 KiB write is more than the pseudo-terminal can buffer while nothing reads the master.
// Write returns FLEXIO_DONE because it only queues the bytes. The failure arrives later from the
// device thread as exactly one DEVICE_EVENT_WRITE_FAILED and one count of code 98.
TEST(CQZTFlexIODeviceCOMPortTest, APortThatTakesNoBytesFailsTheWriteOnce) {
    FlexIOErrorLog errorLog;
    // A line whose other end never reads: once its buffer is full the port takes nothing more.
    int master = -1;
    int slave = -1;
    char name[128] = {};
    // openpty fills name with the slave's path, and the device opens it by that name. The test
    // keeps both ends open, so the line stays up while the master is never read.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    constexpr int kRoomWaitMs = 100;
    DeviceEventRecorder events;
    {
        CQZTFlexIODeviceCOMPort device(errorLog, kRoomWaitMs);
        device.SetId(kDeviceId);
        device.SetEventCallback(events.Callback());
        ASSERT_EQ(device.Configure(Connection(name).c_str(), 0), DEVICE_CONFIGURED);
        ASSERT_EQ(device.Open(), DEVICE_OPEN);
        const int shortWrites = errorLog.GetCount(98);
        const std::string bytes(256 * 1024, 'c');
        ASSERT_EQ(device.Write(bytes.data(), int(bytes.size()), nullptr), FLEXIO_DONE);
        ASSERT_TRUE(events.WaitForEvents(1, kTimeoutMs));
        // What was queued behind the failed packet is dropped, not tried packet by packet.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * kRoomWaitMs));
        EXPECT_EQ(errorLog.GetCount(98), shortWrites + 1);
        device.Close();
    }
    close(master);
    close(slave);
    // Copied after the device is gone, so no thread can still be adding events.
    const std::vector<FlexIODeviceEvent> reported = events.Events();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].kind, DEVICE_EVENT_WRITE_FAILED);
    EXPECT_EQ(reported[0].deviceId, kDeviceId);
    EXPECT_FALSE(reported[0].text.empty());
}

// ---------------------------------------------------------------------------------------------
// Against the simulated receiver

class CQZTFlexIODeviceCOMPortSimTest : public ::testing::Test {
  protected:
    // The callbacks and id are set before Configure and Open so that the first bytes read are
    // already delivered and tagged.
    void SetUp() override {
        device_.SetId(kDeviceId);
        device_.SetDataCallback(collector_.Callback());
        device_.SetEventCallback(events_.Callback());
    }

    // A failed ASSERT in a helper returns only from the helper; the test body keeps running with
    // the failure recorded.
    void ConfigureAndOpen(int baud = 57600) {
        ASSERT_EQ(device_.Configure(Connection(receiver_.SlavePath(), baud).c_str(), 0), DEVICE_CONFIGURED);
        ASSERT_EQ(device_.Open(), DEVICE_OPEN);
    }

    void Write(const std::string& bytes) {
        int written = -1;
        ASSERT_EQ(device_.Write(bytes.data(), int(bytes.size()), &written), FLEXIO_DONE);
        // Checks that the whole string was accepted in one call.
        ASSERT_EQ(written, int(bytes.size()));
    }

    // A ping through the device and its reply back through the callback.
    void ExpectPingRoundTrip() {
        collector_.Clear();
        Write("[PING]\r\n");
        EXPECT_TRUE(receiver_.Protocol().WaitForLine("[PING]\r\n", kTimeoutMs));
        EXPECT_TRUE(collector_.WaitForPacket("[PING]1\r\n", kTimeoutMs));
    }

    // Reads the termios the receiver side of the pseudo-terminal sees, which shows what the device
    // applied to the line.
    speed_t LineSpeed() {
        termios t{};
        EXPECT_TRUE(receiver_.GetLineSettings(&t));
        return cfgetospeed(&t);
    }

    PtyReceiver receiver_;
    PacketCollector collector_;
    DeviceEventRecorder events_;
    // Declared last: destroyed first, so its thread never calls into a dead collector.
    FlexIOErrorLog errorLog;
    CQZTFlexIODeviceCOMPort device_{errorLog};
};

// The reply must come out as one ZEPH packet with this device's id as both source and device. The
// short sleep allows any stray second packet to appear before the count is checked.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, PingReplyArrivesAsOnePacketFromThisDevice) {
    ConfigureAndOpen();
    Write("[PING]\r\n");
    ASSERT_TRUE(receiver_.Protocol().WaitForLine("[PING]\r\n", kTimeoutMs));
    ASSERT_TRUE(collector_.WaitForPackets(1, kTimeoutMs));
    std::this_thread::sleep_for(50ms);  // nothing else may follow

    const std::vector<CollectedPacket> packets = collector_.Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].bytes, "[PING]1\r\n");
    EXPECT_EQ(packets[0].type, PACKET_ZEPH);
    EXPECT_EQ(packets[0].sourceId, kDeviceId);
    EXPECT_EQ(packets[0].deviceId, kDeviceId);
    EXPECT_EQ(receiver_.Protocol().Lines(), std::vector<std::string>{"[PING]\r\n"});
}

// A second Open on an open device logs code 111 and reports DEVICE_CLOSED, yet the port already
// open keeps working.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, SecondOpenLogsAndReportsClosed) {
    ConfigureAndOpen();
    const int before = errorLog.GetCount(111);
    EXPECT_EQ(device_.Open(), DEVICE_CLOSED);
    EXPECT_EQ(device_.GetState(), DEVICE_CLOSED);
    EXPECT_EQ(errorLog.GetCount(111), before + 1);
    // The port itself stays open until Close.
    ExpectPingRoundTrip();
}

// The first device holds the port exclusively, so a second device opening the same path fails with
// code 16.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, PortIsExclusive) {
    if (geteuid() == 0) GTEST_SKIP() << "root opens a port held exclusively";
    ConfigureAndOpen();
    CQZTFlexIODeviceCOMPort second(errorLog);
    ASSERT_EQ(second.Configure(Connection(receiver_.SlavePath()).c_str(), 0), DEVICE_CONFIGURED);
    const int before = errorLog.GetCount(16);
    EXPECT_EQ(second.Open(), DEVICE_ERROR);
    EXPECT_EQ(errorLog.GetCount(16), before + 1);
    ExpectPingRoundTrip();
}

// The receiver's stream mixes 500 PVT1B frames, NMEA sentences, stray bytes and a BATSTAT line,
// with replies to commands written midway. Every byte sent must reach the collector unchanged and
// in order, garbage included. TallyBurst then counts frames by the tag and the size of one built
// frame.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, BurstArrivesWholeAndInOrder) {
    constexpr int kFrames = 500;
    const std::string nmea = SimulatedReceiverProtocol::NmeaSentence(
        "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    const std::string frame = receiver_.Protocol().BuildOutput("PVT1B");
    ConfigureAndOpen();

    receiver_.SendBurst("PVT1B", kFrames / 2);
    receiver_.Send(nmea + "\x01\x02garbage\xff" + "[BATSTAT]12.1,OK\r\n");
    // Written between the two halves, so the receiver's replies are mixed into its stream rather
    // than sent alone.
    Write("[PING]\r\n[VERSION]\r\n");
    ASSERT_TRUE(receiver_.Protocol().WaitForLine("[VERSION]\r\n", kTimeoutMs));
    receiver_.SendBurst("PVT1B", kFrames / 2);
    receiver_.Send(nmea);
    ASSERT_TRUE(receiver_.WaitUntilSent(kTimeoutMs));

    const std::string sent = receiver_.SentBytes();
    ASSERT_TRUE(collector_.WaitForBytes(sent.size(), kTimeoutMs))
        << collector_.Bytes().size() << " of " << sent.size();
    EXPECT_TRUE(collector_.Bytes() == sent) << "delivered bytes differ from the bytes sent";

    int frames = 0, nmeaPackets = 0, replies = 0;
    TallyBurst(collector_.Packets(), kDeviceId, "[PVT1B]", frame.size(), nmea, "[PING]1\r\n", &frames,
               &nmeaPackets, &replies);
    EXPECT_EQ(frames, kFrames);
    EXPECT_EQ(nmeaPackets, 2);
    EXPECT_EQ(replies, 3);  // the ping reply and two version lines
}

// The receiver sends the bytes in pauses, so reads end partway through a frame. The framer must
// still give exactly three whole packets in order: frame, reply, then NMEA. Reset clears the log,
// so code 147 must stay at zero.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, SplitWritesWithPausesAreReassembled) {
    const std::string frame = receiver_.Protocol().BuildOutput("CHNLSTATUS1B");
    const std::string nmea = SimulatedReceiverProtocol::NmeaSentence("GPGLL,4916.45,N,12311.12,W,225444,A");
    const std::string reply = "[PING]1\r\n";
    ConfigureAndOpen();
    errorLog.Reset();

    receiver_.SendSplit(frame + reply + nmea, 5, 10);
    ASSERT_TRUE(collector_.WaitForPackets(3, kTimeoutMs));
    std::this_thread::sleep_for(50ms);
    const std::vector<CollectedPacket> packets = collector_.Packets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].bytes, frame);
    EXPECT_EQ(packets[0].type, PACKET_ZEPH);
    EXPECT_EQ(packets[1].bytes, reply);
    EXPECT_EQ(packets[1].type, PACKET_ZEPH);
    EXPECT_EQ(packets[2].bytes, nmea);
    EXPECT_EQ(packets[2].type, PACKET_NMEA);
    // Reads that end inside a frame are normal, not errors.
    EXPECT_EQ(errorLog.GetCount(147), 0);
}

// The OUTPUT command starts periodic PVT1B frames, and four packets show they are flowing. Close
// must then stop the device thread quickly, and no packet may arrive during the 300 ms after it.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, PeriodicOutputFlowsUntilClose) {
    ConfigureAndOpen();
    Write("[OUTPUT]PVT1B,ONTIME,.1\r\n");
    ASSERT_TRUE(collector_.WaitForPackets(4, kTimeoutMs));

    const SteadyTime::time_point start = SteadyTime::now();
    device_.Close();
    // The stop wakes the thread at once; waiting out the loop's time-out would take 5 s.
    EXPECT_LT(SteadyTime::now() - start, 2500ms);
    EXPECT_EQ(device_.GetState(), DEVICE_CLOSED);

    const size_t after = collector_.Packets().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(collector_.Packets().size(), after) << "packets delivered after Close";
}

// After the hang-up the device moves to DEVICE_ERROR, logs code 15 once and reports one event. The
// service-pass counter may rise by at most one in 300 ms, so the thread is not polling the dead
// port. A later write still queues; the thread then logs codes 97 and 92 once each. The device
// stays in error and reports only DEVICE_EVENT_HUNG_UP.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, HangUpPutsDeviceInErrorWithoutSpinning) {
    ConfigureAndOpen();
    ExpectPingRoundTrip();
    const int hangUps = errorLog.GetCount(15);

    // The record must be empty beforehand, so the single event that follows comes from the
    // hang-up.
    EXPECT_TRUE(events_.Events().empty());
    ASSERT_TRUE(receiver_.HangUp());
    ASSERT_TRUE(WaitUntil([&] { return device_.GetState() == DEVICE_ERROR; }));
    EXPECT_EQ(errorLog.GetCount(15), hangUps + 1);
    ASSERT_TRUE(events_.WaitForEvents(1, kTimeoutMs));
    EXPECT_EQ(events_.Events()[0].deviceId, kDeviceId);

    const uint64_t passes = device_.GetServicePasses();
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(device_.GetServicePasses() - passes, 1u) << "the thread keeps waking on a dead port";

    // Writes still queue; the thread refuses them for the port is gone.
    const int invalid = errorLog.GetCount(97);
    const int failedWrites = errorLog.GetCount(92);
    Write("[PING]\r\n");
    EXPECT_TRUE(WaitUntil([&] { return errorLog.GetCount(92) == failedWrites + 1; }));
    EXPECT_EQ(errorLog.GetCount(97), invalid + 1);
    EXPECT_EQ(device_.GetState(), DEVICE_ERROR);
    EXPECT_EQ(device_.Open(), DEVICE_ERROR);

    const SteadyTime::time_point start = SteadyTime::now();
    device_.Close();
    EXPECT_LT(SteadyTime::now() - start, 2500ms);
    EXPECT_EQ(device_.GetState(), DEVICE_CLOSED);
    // Told once, whatever else failed on the dead port afterwards.
    EXPECT_EQ(events_.Kinds(), std::vector<FlexIODeviceEventKind>{DEVICE_EVENT_HUNG_UP});
}

// Half a PVT1B frame waits in the framer because its end never comes. Close must hand it on as a
// PACKET_RAW packet carrying this device's id, and it must not report an event.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, CloseDeliversTheBytesHeldInTheFramerAsRaw) {
    const std::string frame = receiver_.Protocol().BuildOutput("PVT1B");
    const std::string cut = frame.substr(0, frame.size() / 2);
    ConfigureAndOpen();
    // One write: once the reply is out the cut frame behind it has been read as well.
    receiver_.Send("[PING]1\r\n" + cut);
    ASSERT_TRUE(collector_.WaitForPacket("[PING]1\r\n", kTimeoutMs));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(collector_.Packets().size(), 1u) << "the cut frame came out before Close";

    device_.Close();
    const std::vector<CollectedPacket> packets = collector_.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].bytes, cut);
    EXPECT_EQ(packets[1].type, PACKET_RAW);
    EXPECT_EQ(packets[1].sourceId, kDeviceId);
    EXPECT_TRUE(events_.Events().empty()) << "a Close is no failure";

    // Nothing of the cut frame is left to join the next connection's bytes.
    collector_.Clear();
    ConfigureAndOpen();
    ExpectPingRoundTrip();
    device_.Close();
    EXPECT_EQ(collector_.Packets().size(), 1u);
}

// Configure with second argument 1 on an open device changes the line speed at once. The state
// becomes DEVICE_CONFIGURED, yet the port stays open, which the ping shows.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, ReconfigureWhileOpenAppliesAtOnce) {
    ConfigureAndOpen(57600);
    EXPECT_EQ(LineSpeed(), B57600);

    const std::string faster = Connection(receiver_.SlavePath(), 115200, "E");
    EXPECT_EQ(device_.Configure(faster.c_str(), 1), DEVICE_CONFIGURED);
    EXPECT_EQ(device_.GetState(), DEVICE_CONFIGURED);
    // A pseudo-terminal keeps the speed but always reads 8 bits without parity, so the parity
    // bits are checked in the configure table instead.
    EXPECT_EQ(LineSpeed(), B115200);
    ExpectPingRoundTrip();

    // A refused rate leaves the line as it was.
    EXPECT_EQ(device_.Configure(Connection(receiver_.SlavePath(), 12345).c_str(), 1), DEVICE_BAD_CONFIG);
    EXPECT_EQ(LineSpeed(), B115200);
}

// Open after a live reconfigure returns DEVICE_OPEN and keeps using the port already open.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, OpenAfterReconfigureKeepsThePort) {
    ConfigureAndOpen();
    ASSERT_EQ(device_.Configure(Connection(receiver_.SlavePath(), 115200).c_str(), 1), DEVICE_CONFIGURED);
    EXPECT_EQ(device_.Open(), DEVICE_OPEN);
    ExpectPingRoundTrip();
}

TEST_F(CQZTFlexIODeviceCOMPortSimTest, LongWriteArrivesWholeInOrder) {
    std::string bytes(3000, '\0');
    // i*7 steps through all 256 values in each run of 256, because 7 is odd. i/256 shifts each
    // later run: i=37 gives 259 & 0xFF = 3, and i=256 gives 1793 & 0xFF = 1. The raw line settings
    // must carry \r, \n, NUL and the flow-control bytes unchanged.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7 + i / 256) & 0xFF);  // every byte value
    ConfigureAndOpen();
    Write(bytes);
    ASSERT_TRUE(receiver_.Protocol().WaitForReceived(bytes.size(), kTimeoutMs));
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(receiver_.Protocol().ReceivedBytes() == bytes) << "bytes lost, changed or reordered";
}

// WritePacket sends the packet's bytes and reports all 11 as written. The receiver answers VERSION
// with two lines, so two packets are expected.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, WritePacketSendsThePacketBytes) {
    ConfigureAndOpen();
    CQZTFlexIOPacket packet;
    packet.SetData("[VERSION]\r\n", 11, PACKET_ZEPH);
    int written = -1;
    EXPECT_EQ(device_.WritePacket(packet, &written), FLEXIO_DONE);
    EXPECT_EQ(written, 11);
    EXPECT_TRUE(receiver_.Protocol().WaitForLine("[VERSION]\r\n", kTimeoutMs));
    EXPECT_TRUE(collector_.WaitForPackets(2, kTimeoutMs));
}

// Writes made while the device is only configured are queued. Nothing reaches the receiver until
// Open, and then both lines go out in the order written.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, BytesWrittenBeforeOpenGoOutAfterOpen) {
    ASSERT_EQ(device_.Configure(Connection(receiver_.SlavePath()).c_str(), 0), DEVICE_CONFIGURED);
    Write("[PING]\r\n");
    Write("[VERSION]\r\n");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(receiver_.Protocol().ReceivedBytes(), "");

    ASSERT_EQ(device_.Open(), DEVICE_OPEN);
    ASSERT_TRUE(receiver_.Protocol().WaitForLine("[VERSION]\r\n", kTimeoutMs));
    EXPECT_EQ(receiver_.Protocol().ReceivedBytes(), "[PING]\r\n[VERSION]\r\n");
    EXPECT_TRUE(collector_.WaitForPacket("[PING]1\r\n", kTimeoutMs));
}

// Close leaves the device reusable; Configure and Open then give a working line again.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, ReopenAfterClose) {
    ConfigureAndOpen();
    device_.Close();
    ASSERT_EQ(device_.GetState(), DEVICE_CLOSED);
    ConfigureAndOpen();
    ExpectPingRoundTrip();
}

struct DeliveryErrorCase {
    const char* what;
    bool callback;
    // The value the collector's callback returns for each packet.
    int callbackResult;
    // The error-log code that must rise once for each undelivered packet.
    int error;
};

// The data callback is replaced while the device is open, and the next delivery uses the new one.
// With no callback each packet logs code 145 and nothing is collected. A callback returning 1 is
// still called for each packet, so two are collected, but each also logs code 143. Two replies are
// sent, so each count must rise by two.
TEST_F(CQZTFlexIODeviceCOMPortSimTest, DeliveryProblemsAreLogged) {
    const std::vector<DeliveryErrorCase> cases = {
        {"no callback", false, 0, 145},
        {"callback refuses", true, 1, 143},
    };
    ConfigureAndOpen();
    for (const DeliveryErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        collector_.Clear();
        device_.SetDataCallback(c.callback ? collector_.Callback(c.callbackResult) : FlexIODataCallback());
        const int before = errorLog.GetCount(c.error);
        receiver_.Send("[PING]1\r\n[PING]1\r\n");
        EXPECT_TRUE(WaitUntil([&] { return errorLog.GetCount(c.error) >= before + 2; }));
        EXPECT_EQ(collector_.Packets().size(), c.callback ? 2u : 0u);
    }
}

}  // namespace
