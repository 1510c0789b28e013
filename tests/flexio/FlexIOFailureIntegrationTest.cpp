// Real devices failing under the configurator: an unplugged receiver, a network peer that never
// answers or refuses, a log on a full disk. Each failure reaches the event windows as a
// connection event with its cause, and the role is closed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIODeviceEthernet.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOMessages.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/InputSubscriptions.h"

namespace {

// Every test here uses the configurator's receiver channel.
constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;
// Set on every Ethernet device the factory makes, so the hanging-connect test fails in about 300
// ms; the check below allows 50 ms less.
constexpr int kConnectTimeoutMs = 300;

using SteadyTime = std::chrono::steady_clock;

// Whole milliseconds since the given point, truncated.
int ElapsedMs(SteadyTime::time_point since) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - since).count());
}

// A loopback TCP socket, closed with the object.
class LoopbackSocket {
  public:
    // If socket fails, fd_ is -1 and the destructor skips close.
    LoopbackSocket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~LoopbackSocket() {
        if (fd_ >= 0) close(fd_);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // Binds to a port the system picks; 0 on failure.
    uint16_t Bind() {
        // A zeroed address has port 0, so bind lets the system choose one, and getsockname reads
        // back which; a chosen port is never 0, so 0 can mean failure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 0;
        socklen_t length = sizeof address;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
        return ntohs(address.sin_port);
    }
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// Whether a non-blocking connect to port completes at once (the backlog still takes it).
bool ConnectNonBlocking(LoopbackSocket& client, uint16_t port) {
    // Its result is ignored by the caller; a non-blocking connect returns at once whether or not
    // it completes.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return connect(client.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// The factory wraps the real CreateFlexIODevice; the cast matches only Ethernet devices, which get
// the short connect timeout.
class FlexIOFailureIntegrationTest : public ::testing::Test {
  protected:
    FlexIOFailureIntegrationTest()
        : configurator(router, [](int type, FlexIOErrorLog& errorLog) {
              auto device = CreateFlexIODevice(type, errorLog);
              if (auto* link = dynamic_cast<CQZTFlexIODeviceEthernet*>(device.get())) {
                  link->SetConnectTimeoutMs(kConnectTimeoutMs);
              }
              return device;
          }) {
        // Registered at construction, so events from the first open in each test are recorded.
        configurator.Events().RegisterEventWindow(events.Handle());
    }

    // Drains until an event of that kind arrives; its record, or null after timeoutMs.
    const RecordingWindow::Connection* WaitForEvent(int event, int timeoutMs) {
        // Keeps the latest matching record and returns null if none arrives within timeoutMs.
        const RecordingWindow::Connection* found = nullptr;
        router.DrainUntil(
            [&] {
                for (const auto& c : events.connections) {
                    if (c.event == event) found = &c;
                }
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }

    ScopedQueueRouter router;
    RecordingWindow events{router};
    CQZTFlexIOConfigurator configurator;
};

}  // namespace

// The parameter is the overlapped flag given to OpenSerialInput, named SerialPort or PollingPort
// in the test names.
class UnplugTest : public FlexIOFailureIntegrationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnplugTest, UnpluggedReceiverClosesThePortWithinASecond) {
    PtyReceiver receiver;
    const bool overlapped = GetParam();
    ASSERT_TRUE(
        configurator.Channel(kPort).OpenSerialInput(receiver.SlavePath() + ",57600,N,ZEPH,0,0", overlapped));
    const int id = configurator.Channel(kPort).GetSerialInputId();
    ASSERT_TRUE(receiver.HangUp());
    // The clock starts after the hang-up, so the one-second bound measures only detection.
    const SteadyTime::time_point unplugged = SteadyTime::now();

    const RecordingWindow::Connection* failed = WaitForEvent(FLEXIO_SERIAL_FAILED, 1000);
    ASSERT_NE(failed, nullptr) << "no failure within a second";
    EXPECT_LE(ElapsedMs(unplugged), 1000);
    EXPECT_EQ(failed->deviceId, id);
    EXPECT_EQ(failed->role, FLEXIO_ROLE_SERIAL);
    EXPECT_EQ(failed->channel, kPort);
    EXPECT_EQ(failed->cause, DEVICE_EVENT_HUNG_UP);
    // After the failure, the channel reports its port closed, the port is no longer connected, and
    // commands are refused.
    EXPECT_FALSE(configurator.Channel(kPort).IsSerialInputOpen());
    EXPECT_FALSE(configurator.Port().IsConnectedPort(receiver.SlavePath()));
    EXPECT_FALSE(configurator.Channel(kPort).Send().Command("[PING]\r\n", kNoWindow));
}

INSTANTIATE_TEST_SUITE_P(SerialAndPolling, UnplugTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SerialPort" : "PollingPort"; });

TEST_F(FlexIOFailureIntegrationTest, LinkToAPeerThatNeverAnswersReturnsAtOnceAndFailsLater) {
    // A listener with a full backlog: the next SYN is dropped, so the connect hangs.
    LoopbackSocket listener;
    // 0 would mean bind or getsockname failed.
    const uint16_t port = listener.Bind();
    ASSERT_NE(port, 0);
    ASSERT_EQ(listen(listener.Fd(), 0), 0);
    // The fillers live until the test ends, keeping the backlog full; O_NONBLOCK lets each connect
    // return without waiting.
    LoopbackSocket fillers[4];
    for (LoopbackSocket& filler : fillers) {
        fcntl(filler.Fd(), F_SETFL, O_NONBLOCK);
        ConnectNonBlocking(filler, port);
    }

    const SteadyTime::time_point asked = SteadyTime::now();
    ASSERT_TRUE(configurator.Ethernet().Open("127.0.0.1," + std::to_string(port) + ",1"));
    // The open returns before the connect settles, leaving the link in a connecting state, not
    // open.
    EXPECT_LT(ElapsedMs(asked), 100) << "the open does not wait for the connect";
    EXPECT_TRUE(configurator.Ethernet().IsConnecting());
    EXPECT_FALSE(configurator.Ethernet().IsOpen());

    const RecordingWindow::Connection* failed = WaitForEvent(FLEXIO_ETHERNET_FAILED, 5000);
    ASSERT_NE(failed, nullptr);
    // The failure came no sooner than the connect timeout set by the fixture, less 50 ms of slack.
    EXPECT_GE(ElapsedMs(asked), kConnectTimeoutMs - 50) << "it waited for the peer";
    EXPECT_EQ(failed->role, FLEXIO_ROLE_ETHERNET);
    EXPECT_EQ(failed->cause, DEVICE_EVENT_CONNECT_FAILED);
    EXPECT_FALSE(failed->text.empty());
    EXPECT_FALSE(configurator.Ethernet().IsConnecting());
    EXPECT_EQ(configurator.Ethernet().Id(), -1);
    // A failed link never reported itself opened along the way.
    for (const auto& c : events.connections) EXPECT_NE(c.event, FLEXIO_ETHERNET_OPENED);
}

TEST_F(FlexIOFailureIntegrationTest, RefusedLinkFailsWithTheSystemsReason) {
    uint16_t port = 0;
    {
        // The socket is bound and then closed at the end of the block, so the port is free and no
        // listener answers on it.
        LoopbackSocket unused;
        port = unused.Bind();  // free once closed: nothing listens there
    }
    ASSERT_NE(port, 0);
    ASSERT_TRUE(configurator.Ethernet().Open("127.0.0.1," + std::to_string(port) + ",1"));
    const RecordingWindow::Connection* failed = WaitForEvent(FLEXIO_ETHERNET_FAILED, 5000);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->cause, DEVICE_EVENT_CONNECT_FAILED);
    // The cause carries errno and the strerror text for a refused connect.
    EXPECT_EQ(failed->error, ECONNREFUSED);
    EXPECT_EQ(failed->text, "Connection refused");
    EXPECT_EQ(configurator.Ethernet().Id(), -1);
}

// A small file system of its own, mounted for the test; needs root.
class FailureSmallFileSystem {
  public:
    // mounted_ is true only if both mkdir and a 256 KiB tmpfs mount succeed.
    explicit FailureSmallFileSystem(const std::string& path) : path_(path) {
        mounted_ = mkdir(path.c_str(), 0700) == 0 && mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FailureSmallFileSystem() {
        // Unmounts only what this object mounted before removing the directory.
        if (mounted_) umount(path_.c_str());
        rmdir(path_.c_str());
    }
    FailureSmallFileSystem(const FailureSmallFileSystem&) = delete;
    FailureSmallFileSystem& operator=(const FailureSmallFileSystem&) = delete;
    bool Mounted() const { return mounted_; }

  private:
    std::string path_;
    bool mounted_ = false;
};

TEST_F(FlexIOFailureIntegrationTest, LogOnAFullDiskEndsAtAWholePacketAndSaysSo) {
    // Without root, the test is skipped rather than failed.
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    TempDirectory folder;
    FailureSmallFileSystem disk(folder.PathOf("disk"));
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string path = folder.PathOf("disk") + "/run.log";

    PtyReceiver receiver;
    ASSERT_TRUE(
        configurator.Channel(kPort).OpenSerialInput(receiver.SlavePath() + ",57600,N,ZEPH,0,0", true));
    ASSERT_TRUE(configurator.Channel(kPort).OpenLogFile(path + ",0,w,b,ZEPH,0"));
    // The test expects the log's device id to be the port's id plus one.
    const int logId = configurator.Channel(kPort).GetSerialInputId() + 1;
    RecordingWindow window{router};
    // The subscribed window receives the packets in order; they are later used to rebuild what the
    // log should hold.
    ASSERT_TRUE(SubscribeToSerialInput(configurator, "ALL", window.Handle(), kPort));
    // Twice what the disk holds.
    const size_t frameSize = receiver.Protocol().BuildOutput("CHNLSTATUS1B").size();
    // E.g. with 100-byte frames: 2 * 262144 / 100 = 5242, plus 1 gives 5243 frames, about 524 KB
    // sent into a 256 KiB disk.
    receiver.SendBurst("CHNLSTATUS1B", int(2 * 256 * 1024 / frameSize) + 1);

    const RecordingWindow::Connection* failed = WaitForEvent(FLEXIO_LOG_FAILED, 10000);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->deviceId, logId);
    EXPECT_EQ(failed->role, FLEXIO_ROLE_LOG);
    EXPECT_EQ(failed->channel, kPort);
    EXPECT_EQ(failed->cause, DEVICE_EVENT_WRITE_FAILED);
    EXPECT_EQ(failed->error, ENOSPC);
    EXPECT_FALSE(configurator.Channel(kPort).IsLogFileOpen());
    // Only the log role is closed; reading from the port continues.
    EXPECT_TRUE(configurator.Channel(kPort).IsSerialInputOpen()) << "the port goes on";

    // Waits until the receiver has sent everything, then drains until the window holds at least as
    // many bytes as were sent.
    ASSERT_TRUE(receiver.WaitUntilSent(10000));
    ASSERT_TRUE(router.DrainUntil([&] {
        size_t bytes = 0;
        for (const auto& p : window.packets) bytes += p.bytes.size();
        return bytes >= receiver.SentBytes().size();
    }));
    // The log holds the first whole packets the port read, and nothing after the failure.
    const std::string logged = ReadFileBytes(path);
    ASSERT_FALSE(logged.empty());
    // Concatenates packets until the prefix is as long as the log; with 100-byte packets and a
    // 250-byte log the prefix becomes 300 bytes, so a log cut inside a packet fails the check
    // below.
    std::string prefix;
    for (const auto& p : window.packets) {
        if (prefix.size() >= logged.size()) break;
        prefix += p.bytes;
    }
    EXPECT_EQ(logged, prefix);
    // Less was logged than sent, so the write really failed before the end of the burst.
    EXPECT_LT(logged.size(), receiver.SentBytes().size());
}
