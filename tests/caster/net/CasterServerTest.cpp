#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "caster/MountTraffic.h"

#include "ntrip/Base64.h"
#include "ntrip/ChunkedEncoder.h"
#include "ntrip/SourcetableParser.h"
#include "tests/caster/net/CasterTestPeers.h"

namespace {

using CasterServerTest = CasterFixture;

TEST_F(CasterServerTest, OurClientGetsEveryFrameByteForByteOverNtrip1And2) {
    Start(WithUser());
    ExpectOurClientGetsEveryFrame(
        [this](int version) { return ClientSettings(caster.Port(), version, "rover", "s3cret"); });
}

TEST_F(CasterServerTest, AWrongOrMissingPasswordGets401) {
    Start(WithUser());
    OurClient wrong(ClientSettings(caster.Port(), 2, "rover", "guess"));
    ASSERT_TRUE(wrong.DrainUntil([&] { return wrong.State() == NtripClientState::kFailed; }));
    EXPECT_EQ(wrong.session.Status().lastError, "wrong user or password");
    struct Case {
        int version;
        std::string authorization;
        const char* statusLine;
    };
    for (const Case& row : {Case{1, Base64Encode("rover:guess"), "HTTP/1.0 401 Unauthorized\r\n"},
                            Case{2, "", "HTTP/1.1 401 Unauthorized\r\n"},
                            Case{1, Base64Encode("other:s3cret"), "HTTP/1.0 401 Unauthorized\r\n"}}) {
        RawCasterClient client(caster.Port(), StreamRequest(row.version, row.authorization));
        ASSERT_TRUE(client.DrainUntil([&] { return client.Closed(); }));
        EXPECT_TRUE(client.events.data.starts_with(row.statusLine)) << client.events.data;
        EXPECT_NE(client.events.data.find("WWW-Authenticate: Basic"), std::string::npos);
    }
    EXPECT_EQ(caster.Status().clientsUnauthorized, 4u);
}

TEST_F(CasterServerTest, Ntrip2StreamsEachPushAsOneChunk) {
    Start();
    RawCasterClient client(caster.Port(), StreamRequest(2));
    ASSERT_TRUE(WaitForStreamingClients(1));
    const std::string first = Rtcm3MessageFrame(1006, 15);
    const std::string second = Rtcm3MessageFrame(1077, 300);
    caster.Push(kMount, first);
    caster.Push(kMount, second);
    const std::string expected = ChunkOf(first) + ChunkOf(second);
    ASSERT_TRUE(client.DrainUntil([&] { return client.events.data.find("\r\n\r\n") != std::string::npos &&
                                               client.events.data.ends_with(expected); }));
    const std::string& data = client.events.data;
    const std::string header = data.substr(0, data.find("\r\n\r\n") + 4);
    EXPECT_TRUE(header.starts_with("HTTP/1.1 200 OK\r\n")) << header;
    EXPECT_NE(header.find("Ntrip-Version: Ntrip/2.0\r\n"), std::string::npos);
    EXPECT_NE(header.find("Content-Type: gnss/data\r\n"), std::string::npos);
    EXPECT_NE(header.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
    EXPECT_EQ(data.substr(header.size()), expected);
}

TEST_F(CasterServerTest, RemovingAMountpointEndsItsStreams) {
    Start();
    RawCasterClient v1(caster.Port(), StreamRequest(1));
    RawCasterClient v2(caster.Port(), StreamRequest(2));
    ASSERT_TRUE(WaitForStreamingClients(2));
    caster.RemoveMount(kMount);
    ASSERT_TRUE(v1.DrainUntil([&] { return v1.Closed(); }));
    ASSERT_TRUE(v2.DrainUntil([&] { return v2.Closed(); }));
    EXPECT_EQ(v1.events.data, "ICY 200 OK\r\n");
    EXPECT_TRUE(v2.events.data.ends_with("\r\n\r\n0\r\n\r\n")) << v2.events.data;
    EXPECT_TRUE(caster.Status().mounts.empty());
}

TEST_F(CasterServerTest, TheSourcetableAnswersRootAndUnknownMountsWithMeasuredRates) {
    Start();
    for (int second = 0; second < 5; ++second) {
        caster.Push(kMount, Rtcm3MessageFrame(1077, 120) + (second % 2 == 0 ? Rtcm3MessageFrame(1006, 15) : ""));
        clock.Advance(std::chrono::seconds(1));
    }
    struct Case {
        std::string request;
        const char* statusLine;
    };
    for (const Case& row : {Case{"GET / HTTP/1.0\r\n\r\n", "SOURCETABLE 200 OK\r\n"},
                            Case{"GET /NOSUCH HTTP/1.0\r\n\r\n", "SOURCETABLE 200 OK\r\n"},
                            Case{"GET / HTTP/1.1\r\nNtrip-Version: Ntrip/2.0\r\n\r\n", "HTTP/1.1 200 OK\r\n"}}) {
        RawCasterClient client(caster.Port(), row.request);
        ASSERT_TRUE(client.DrainUntil([&] { return client.Closed(); }));
        const std::string& data = client.events.data;
        EXPECT_TRUE(data.starts_with(row.statusLine)) << data;
        EXPECT_TRUE(data.ends_with("ENDSOURCETABLE\r\n"));
        EXPECT_NE(data.find("\r\nCAS;127.0.0.1;" + std::to_string(caster.Port()) + ";"), std::string::npos);
        EXPECT_NE(data.find("\r\nNET;Tessaview;"), std::string::npos);
        const auto mounts = SourcetableParser::Parse(data.substr(data.find("\r\n\r\n") + 4));
        ASSERT_EQ(mounts.size(), 1u);
        EXPECT_EQ(mounts[0].mountpoint, kMount);
        EXPECT_EQ(mounts[0].formatDetails, "1006(2),1077(1)");
        EXPECT_EQ(mounts[0].navSystem, "GPS") << "only the systems the stream observes";
        EXPECT_EQ(mounts[0].authentication, "N");
        EXPECT_GT(mounts[0].bitrate, 0);
    }
}

// Each streaming client with its address, mountpoint, time of joining and the bytes it got; one
// still asking (no request yet) is no stream; each message type's rate is measured from the pushes.
TEST_F(CasterServerTest, TheStatusListsEachStreamingClientAndTheMessageRates) {
    Start();
    const int64_t firstJoined = clock.NowMs();
    RawCasterClient v1(caster.Port(), StreamRequest(1));
    ASSERT_TRUE(WaitForStreamingClients(1));
    clock.Advance(std::chrono::seconds(7));
    RawCasterClient v2(caster.Port(), StreamRequest(2));
    ASSERT_TRUE(WaitForStreamingClients(2));
    RawCasterClient silent(caster.Port(), "");
    ASSERT_TRUE(WaitUntil([&] { return caster.Status().clients == 3; }));
    for (int second = 0; second < 4; ++second) {
        caster.Push(kMount, Rtcm3MessageFrame(1077, 120) + (second % 2 == 0 ? Rtcm3MessageFrame(1006, 15) : ""));
        clock.Advance(std::chrono::milliseconds(500));
    }
    // Each client's own loop brings in what it got.
    const auto countedFor = [&](size_t index, RawCasterClient& client) {
        return client.DrainUntil([&] {
            const CasterStatus status = caster.Status();
            return status.streams.size() == 2 && client.events.data.size() > 12 &&
                   status.streams[index].bytesSent == client.events.data.size();
        });
    };
    ASSERT_TRUE(countedFor(0, v1));
    ASSERT_TRUE(countedFor(1, v2));
    const CasterStatus status = caster.Status();
    std::vector<int64_t> since;
    for (const CasterStreamStatus& stream : status.streams) {
        EXPECT_EQ(stream.mount, kMount);
        EXPECT_TRUE(stream.peer.starts_with("127.0.0.1:")) << stream.peer;
        since.push_back(stream.sinceMs);
    }
    EXPECT_EQ(since, (std::vector<int64_t>{firstJoined, firstJoined + 7000}));
    EXPECT_NE(status.streams[0].peer, status.streams[1].peer);

    MountTraffic traffic;
    for (int second = 0; second < 5; ++second)
        traffic.Feed(Rtcm3MessageFrame(1077, 120) + (second % 2 == 0 ? Rtcm3MessageFrame(1006, 15) : ""),
                     second * 500);
    traffic.Feed(Rtcm3MessageFrame(1033, 30), 2000);
    const std::vector<MountTraffic::MessageRate> rates = traffic.MessageRates();
    ASSERT_EQ(rates.size(), 3u);
    EXPECT_EQ(rates[0].type, 1006);
    EXPECT_DOUBLE_EQ(rates[0].hz.value_or(-1), 1.0);  // every second
    EXPECT_EQ(rates[1].type, 1033);
    EXPECT_FALSE(rates[1].hz) << "once: no rate yet";
    EXPECT_EQ(rates[2].type, 1077);
    EXPECT_DOUBLE_EQ(rates[2].hz.value_or(-1), 2.0);
}

TEST_F(CasterServerTest, The33rdClientIsAnswered503InItsVersionAndTheOthersKeepStreaming) {
    Start();
    std::vector<std::unique_ptr<RawCasterClient>> clients;
    for (int i = 0; i < CasterServer::kMaxClients; ++i)
        clients.push_back(std::make_unique<RawCasterClient>(caster.Port(), StreamRequest(1 + i % 2)));
    ASSERT_TRUE(WaitForStreamingClients(CasterServer::kMaxClients));
    struct Case {
        int version;
        const char* statusLine;
    };
    for (const Case& row : {Case{1, "HTTP/1.0 503 Service Unavailable\r\n"}, Case{2, "HTTP/1.1 503 Service Unavailable\r\n"}}) {
        RawCasterClient extra(caster.Port(), StreamRequest(row.version));
        ASSERT_TRUE(extra.DrainUntil([&] { return extra.Closed(); }));
        const std::string& data = extra.events.data;
        EXPECT_TRUE(data.starts_with(row.statusLine)) << data;
        EXPECT_EQ(data.find("Ntrip-Version: Ntrip/2.0\r\n") != std::string::npos, row.version == 2) << data;
        EXPECT_TRUE(data.ends_with("\r\n\r\nToo many clients: this caster serves 32 at a time. Try again later.\r\n"))
            << data;
    }
    EXPECT_EQ(caster.Status().clientsRefused, 2u);
    const std::string frame = Rtcm3MessageFrame(1077, 200);
    caster.Push(kMount, frame);
    for (auto& client : clients)
        ASSERT_TRUE(client->DrainUntil([&] { return client->events.data.find(frame) != std::string::npos; }));
}

TEST_F(CasterServerTest, ListensBeyondTheLoopbackOnlyWithUsers) {
    CasterSettings open;
    open.address = "0.0.0.0";
    open.port = 0;
    std::string error;
    EXPECT_FALSE(caster.Start(open, &error));
    EXPECT_EQ(error,
              "The caster on 0.0.0.0 would take clients from other computers: set at least one user and password "
              "first, in a users file (--caster-users FILE, or the Base Station window's \"Users file\").");
    EXPECT_FALSE(caster.IsRunning());
    CasterSettings guarded = WithUser();
    guarded.address = "0.0.0.0";
    guarded.port = 0;
    EXPECT_TRUE(caster.Start(guarded, &error)) << error;
    CasterSettings loopback;
    loopback.port = 0;
    EXPECT_TRUE(caster.Start(loopback, &error)) << error;
    EXPECT_EQ(caster.Status().endpoint.substr(0, 10), "127.0.0.1:");
}

class CasterStalledReaderTest : public CasterFixture {
  protected:
    CasterStalledReaderTest() : CasterFixture(64 * 1024) {}
};

TEST_F(CasterStalledReaderTest, AClientThatNeverReadsIsDroppedWhileTheOthersGetEverything) {
    Start();
    const int stalled = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(stalled, 0);
    const int small = 4096;
    setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(caster.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(stalled, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = StreamRequest(1);
    ASSERT_EQ(send(stalled, request.data(), request.size(), 0), ssize_t(request.size()));
    RawCasterClient reader(caster.Port(), StreamRequest(1));
    ASSERT_TRUE(WaitForStreamingClients(2));

    const std::string frame = Rtcm3MessageFrame(1077, 1000);
    std::string pushed = "ICY 200 OK\r\n";
    for (int round = 0; round < 400 && caster.Status().clientsDropped == 0; ++round) {
        for (int i = 0; i < 16; ++i) {
            caster.Push(kMount, frame);
            pushed += frame;
        }
        // The reader keeps up, so only the stalled client falls behind.
        ASSERT_TRUE(reader.DrainUntil([&] { return reader.events.data.size() == pushed.size(); }));
    }
    EXPECT_EQ(caster.Status().clientsDropped, 1u);
    ASSERT_TRUE(WaitForStreamingClients(1));
    caster.Push(kMount, frame);
    pushed += frame;
    ASSERT_TRUE(reader.DrainUntil([&] { return reader.events.data.size() == pushed.size(); }));
    EXPECT_TRUE(reader.events.data == pushed);
    EXPECT_FALSE(reader.Closed());
    close(stalled);
}

}  // namespace
