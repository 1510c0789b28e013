#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "tests/ntrip/net/TransportEvents.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportnet/TestNtripCaster.h"

namespace {

using Kind = NtripTransportFailure::Kind;

constexpr const char* kRequestV1 = "GET /MOUNT HTTP/1.0\r\nUser-Agent: NTRIP TransportTest/1.0\r\n\r\n";
constexpr const char* kIcyOk = "ICY 200 OK\r\n";

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = char(generator() & 0xFF);
    return bytes;
}

class NtripSocketTransportTest : public ::testing::TestWithParam<std::string> {
  protected:
    TestNtripCaster caster;
    TransportEvents events;
};

// By address, and by a name that may resolve to ::1 first, where nobody listens.
INSTANTIATE_TEST_SUITE_P(Hosts, NtripSocketTransportTest, ::testing::Values("127.0.0.1", "localhost"));

TEST_P(NtripSocketTransportTest, RequestGoesOutAndABigStreamComesBackByteExact) {
    const std::string stream = RandomBytes(3 * 1024 * 1024 + 17, 48);
    caster.AddMount("MOUNT", stream);
    caster.SetChunkSizes({1, 1000, 65536, 7});
    TransportHarness harness;
    harness.Transport().Open(GetParam(), caster.Port(), false, events);
    harness.Transport().Send(kRequestV1);
    const std::string expected = kIcyOk + stream;
    ASSERT_TRUE(harness.DrainUntil([&] { return events.data.size() >= expected.size() || events.closed; }));
    EXPECT_EQ(events.order, (std::vector<std::string>{"connected", "data"}));
    EXPECT_TRUE(events.data == expected) << "got " << events.data.size() << " bytes of " << expected.size();
    ASSERT_EQ(caster.Requests().size(), 1u);
    EXPECT_EQ(caster.Requests()[0], kRequestV1);

    const std::string gga = "$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*4E";
    harness.Transport().Send(gga + "\r\n");
    EXPECT_TRUE(WaitUntil([&] { return caster.GgaSentences() == std::vector<std::string>{gga}; }));
}

TEST_P(NtripSocketTransportTest, ACasterThatDropsTheLinkEndsItAsPeerClosedAfterItsLastByte) {
    const std::string stream = RandomBytes(20000, 7);
    caster.AddMount("MOUNT", stream);
    caster.DropAfter(5000);
    TransportHarness harness;
    harness.Transport().Open(GetParam(), caster.Port(), false, events);
    harness.Transport().Send(kRequestV1);
    ASSERT_TRUE(harness.DrainUntil([&] { return events.closed.has_value(); }));
    EXPECT_EQ(events.closed->kind, Kind::kPeerClosed);
    EXPECT_FALSE(events.closed->text.empty());
    EXPECT_EQ(events.order, (std::vector<std::string>{"connected", "data", "closed"}));
    EXPECT_TRUE(events.data == kIcyOk + stream.substr(0, 5000)) << events.data.size();
    // A send on the ended link goes nowhere and ends nothing twice.
    harness.Transport().Send("more");
    ASSERT_TRUE(harness.DrainAllHandedOver());
    EXPECT_EQ(events.order.size(), 3u);
}

TEST(NtripSocketTransportFailureTest, EachWayALinkCannotStartIsReportedWithItsKindAndReason) {
    TestNtripCaster refusing;
    refusing.SetRefusing(true);
    struct Case {
        std::string host;
        int port;
        Kind kind;
        std::string text;  // empty: any reason, as long as there is one
    };
    const Case cases[] = {
        {"no-such-caster.invalid", 2101, Kind::kLookup, ""},
        {"127.0.0.1", refusing.Port(), Kind::kConnect, std::strerror(ECONNREFUSED)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.host);
        TransportEvents events;
        TransportHarness harness;
        harness.Transport().Open(row.host, row.port, false, events);
        ASSERT_TRUE(harness.DrainUntil([&] { return events.closed.has_value(); }));
        EXPECT_EQ(events.order, std::vector<std::string>{"closed"});
        EXPECT_EQ(events.closed->kind, row.kind);
        EXPECT_FALSE(events.closed->text.empty());
        if (!row.text.empty()) {
            EXPECT_EQ(events.closed->text, row.text);
        }
    }
}

TEST(NtripSocketTransportFailureTest, MoreQueuedThanTheBoundEndsTheLinkAsAnIoFailure) {
    TestNtripCaster caster;
    caster.StallAfter(1);
    caster.AddMount("MOUNT", "xx");
    NtripSocketTransport::Options options;
    options.maxQueuedBytes = 4096;
    TransportEvents events;
    TransportHarness harness(options);
    harness.Transport().Open("127.0.0.1", caster.Port(), false, events);
    harness.Transport().Send(std::string(4096, 'a'));
    harness.Transport().Send("b");
    ASSERT_TRUE(harness.DrainUntil([&] { return events.closed.has_value(); }));
    EXPECT_EQ(events.closed->kind, Kind::kIo);
    EXPECT_FALSE(events.closed->text.empty());
}

TEST(NtripSocketTransportCloseTest, CloseDuringTheHandshakeReturnsPromptlyAndNothingFollows) {
    // A plain caster waits for a request header that a TLS hello never completes: the handshake hangs.
    TestNtripCaster plain;
    TransportEvents events;
    NtripSocketTransport::Options options;
    options.connectTimeoutMs = 60'000;
    TransportHarness harness(options);
    harness.Transport().Open("127.0.0.1", plain.Port(), true, events);
    ASSERT_TRUE(WaitUntil([&] { return plain.Accepted() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    harness.Transport().Close();
    const auto took = std::chrono::steady_clock::now() - start;
    // Far below the connect time-out the link would otherwise wait out, with room for a busy
    // machine under the sanitizers.
    EXPECT_LT(took, std::chrono::seconds(15));
    ASSERT_TRUE(harness.DrainAllHandedOver());
    EXPECT_TRUE(events.order.empty());
}

TEST(NtripSocketTransportCloseTest, DataAlreadyHandedOverIsNotDeliveredAfterClose) {
    TestNtripCaster caster;
    caster.AddMount("MOUNT", RandomBytes(8 * 1024 * 1024, 3));
    TransportEvents events;
    TransportHarness harness;
    harness.Transport().Open("127.0.0.1", caster.Port(), false, events);
    harness.Transport().Send(kRequestV1);
    ASSERT_TRUE(harness.DrainUntil([&] { return events.data.size() > 100000; }));
    // More is on its way to this thread; none of it may reach the listener once Close returned.
    ASSERT_TRUE(harness.Router().WaitForMessages(kHangGuardMs));
    harness.Transport().Close();
    const size_t before = events.data.size();
    ASSERT_TRUE(harness.DrainAllHandedOver());
    EXPECT_EQ(events.data.size(), before);
    EXPECT_EQ(events.order, (std::vector<std::string>{"connected", "data"}));
}

TEST(NtripSocketTransportCloseTest, AReopenedLinkTalksToTheNewListenerOnly) {
    TestNtripCaster caster;
    caster.AddMount("MOUNT", "first");
    TestNtripCaster second;
    second.AddMount("MOUNT", "second");
    TransportEvents firstEvents;
    TransportEvents secondEvents;
    TransportHarness harness;
    harness.Transport().Open("127.0.0.1", caster.Port(), false, firstEvents);
    harness.Transport().Send(kRequestV1);
    ASSERT_TRUE(WaitUntil([&] { return caster.Requests().size() == 1; }));
    harness.Transport().Open("127.0.0.1", second.Port(), false, secondEvents);
    harness.Transport().Send(kRequestV1);
    ASSERT_TRUE(harness.DrainUntil([&] { return secondEvents.data == std::string(kIcyOk) + "second"; }));
    ASSERT_TRUE(harness.DrainAllHandedOver());
    EXPECT_TRUE(firstEvents.order.empty());
    EXPECT_EQ(second.Requests().size(), 1u);
}

}  // namespace

namespace {

// A listener on the IPv6 loopback that takes one connection and answers its first bytes back.
class Ipv6EchoOnce {
  public:
    Ipv6EchoOnce() {
        fd_ = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 1) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin6_port);
        thread_ = std::thread([this] {
            const int peer = accept(fd_, nullptr, nullptr);
            if (peer < 0) return;
            char buffer[64];
            const ssize_t got = recv(peer, buffer, sizeof buffer, 0);
            if (got > 0) send(peer, buffer, size_t(got), MSG_NOSIGNAL);
            close(peer);
        });
    }
    ~Ipv6EchoOnce() {
        if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    int Port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(NtripSocketTransportIpv6Test, ACasterOnTheIpv6LoopbackIsReached) {
    Ipv6EchoOnce echo;
    if (echo.Port() == 0) GTEST_SKIP() << "no IPv6 loopback here";
    TransportEvents events;
    TransportHarness harness;
    harness.Transport().Open("::1", echo.Port(), false, events);
    harness.Transport().Send("over IPv6");
    ASSERT_TRUE(harness.DrainUntil([&] { return events.closed.has_value(); }));
    EXPECT_EQ(events.data, "over IPv6");
    EXPECT_EQ(events.closed->kind, NtripTransportFailure::Kind::kPeerClosed);
}

}  // namespace
