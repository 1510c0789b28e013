#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "ntrip/ChunkedDecoder.h"
#include "ntrip/NtripServerSession.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/ntrip/net/TransportEvents.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportnet/TestCertificates.h"

// Our NTRIP server pushing to the test caster, plain and over TLS; and RTKLIB's str2str pushing
// to the same caster, so its way of taking a server is that of a real one.
namespace {

constexpr const char* kMount = "BASE1";

std::string Frames() {
    std::string frames;
    for (int epoch = 0; epoch < 100; ++epoch)
        frames += Rtcm3MessageFrame(1077, size_t(90 + epoch % 40)) + Rtcm3MessageFrame(1006, 15);
    return frames;
}

// What a server pushed, its NTRIP 2 chunks taken off; empty when they are broken.
std::string Stream(const std::string& uploaded, int version) {
    if (version == 1) return uploaded;
    ChunkedDecoder chunks;
    std::string decoded;
    return chunks.Feed(uploaded, decoded) ? decoded : std::string();
}

struct OurServer {
    explicit OurServer(NtripSocketTransport::Options options = {}) : harness(std::move(options)) {}
    bool DrainUntil(const std::function<bool()>& done) { return harness.DrainUntil(done); }
    NtripServerState State() const { return session.Status().state; }

    TransportHarness harness;
    FakeClock clock;
    FakeRepeatingTimer timer;
    NtripServerSession session{harness.Transport(), timer, clock};
};

NtripServerSettings Settings(int port, int version, const std::string& password, bool tls = false) {
    NtripServerSettings settings;
    settings.caster.host = tls ? "localhost" : "127.0.0.1";
    settings.caster.port = port;
    settings.caster.tls = tls;
    settings.caster.user = "base";
    settings.caster.password = password;
    settings.mountpoint = kMount;
    settings.version = version;
    return settings;
}

class NtripServerSessionNetTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { certificates = std::make_unique<TestCertificates>(); }
    static void TearDownTestSuite() { certificates.reset(); }
    void SetUp() override { ASSERT_EQ(certificates->Error(), ""); }

    static std::unique_ptr<TestCertificates> certificates;
};

std::unique_ptr<TestCertificates> NtripServerSessionNetTest::certificates;

TEST_F(NtripServerSessionNetTest, PushesEveryFrameByteForByteOverNtrip1And2PlainAndTls) {
    const std::string frames = Frames();
    for (bool tls : {false, true}) {
        for (int version : {1, 2}) {
            SCOPED_TRACE(std::string(tls ? "TLS " : "plain ") + std::to_string(version));
            TestNtripCaster caster(tls ? std::optional(certificates->Server()) : std::nullopt);
            caster.RequireCredentials("base", "pw");
            NtripSocketTransport::Options options;
            options.extraCaFile = certificates->CaFile();
            OurServer server(options);
            ASSERT_TRUE(server.session.Start(Settings(caster.Port(), version, "pw", tls)));
            ASSERT_TRUE(server.DrainUntil([&] { return server.State() == NtripServerState::kSending; }))
                << server.session.Status().lastError;
            for (size_t at = 0; at < frames.size(); at += 500) server.session.Push(std::string_view(frames).substr(at, 500));
            ASSERT_TRUE(WaitUntil([&] { return Stream(caster.Uploaded(kMount), version).size() >= frames.size(); }));
            EXPECT_TRUE(Stream(caster.Uploaded(kMount), version) == frames);
            EXPECT_EQ(server.session.Status().bytesSent, frames.size());
        }
    }
}

TEST_F(NtripServerSessionNetTest, AWrongPasswordIsTriedAgainSlowlyAndFeedsTheCasterOnceItIsTaken) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        TestNtripCaster caster;
        caster.RequireCredentials("base", "pw");
        OurServer server;
        ASSERT_TRUE(server.session.Start(Settings(caster.Port(), version, "guess")));
        ASSERT_TRUE(server.DrainUntil([&] { return server.State() == NtripServerState::kRetrying; }));
        EXPECT_EQ(server.session.Status().lastError, "wrong user or password");
        EXPECT_GE(server.session.Status().retryInS, NtripServerSession::kRefusedRetryS);
        EXPECT_EQ(caster.Uploaded(kMount), "");
        // The caster's users mended meanwhile: the next try is taken, and a frame held while it
        // connects goes first.
        caster.RequireCredentials("base", "guess");
        server.clock.Advance(std::chrono::seconds(server.session.Status().retryInS));
        const std::string frame = Rtcm3MessageFrame(1077, 100);
        server.session.Push(frame);
        server.timer.Fire();
        ASSERT_TRUE(server.DrainUntil([&] { return server.State() == NtripServerState::kSending; }))
            << server.session.Status().lastError;
        EXPECT_EQ(caster.Accepted(), 2u);
        ASSERT_TRUE(WaitUntil([&] { return Stream(caster.Uploaded(kMount), version) == frame; }));
    }
}

TEST_F(NtripServerSessionNetTest, RejoinsAfterTheCasterDroppedItAndGoesOnPushing) {
    TestNtripCaster caster;
    OurServer server;
    ASSERT_TRUE(server.session.Start(Settings(caster.Port(), 2, "pw")));
    ASSERT_TRUE(server.DrainUntil([&] { return server.State() == NtripServerState::kSending; }));
    const std::string before = Rtcm3MessageFrame(1077, 100);
    server.session.Push(before);
    ASSERT_TRUE(WaitUntil([&] { return Stream(caster.Uploaded(kMount), 2) == before; }));
    caster.DropClients();
    ASSERT_TRUE(server.DrainUntil([&] { return server.State() == NtripServerState::kRetrying; }));
    EXPECT_EQ(server.session.Status().retryInS, 1);
    server.clock.Advance(std::chrono::seconds(1));
    server.timer.Fire();
    ASSERT_TRUE(server.DrainUntil([&] { return server.State() == NtripServerState::kSending; }));
    EXPECT_EQ(caster.Accepted(), 2u);
    const std::string after = Rtcm3MessageFrame(1006, 15);
    server.session.Push(after);
    // Each link's chunks end with it, so the second starts on a chunk of its own.
    ASSERT_TRUE(WaitUntil([&] { return Stream(caster.Uploaded(kMount), 2) == before + after; }));
}

TEST_F(NtripServerSessionNetTest, Str2strAndOurServerBothPushToTheTestCasterWithNtrip1) {
    TestNtripCaster caster;
    caster.RequireCredentials("", "pw");
    const int inputPort = FreeTcpPort();
    RunningChildProcess str2str({"str2str", "-in", "tcpsvr://:" + std::to_string(inputPort), "-out",
                                 "ntrips://:pw@127.0.0.1:" + std::to_string(caster.Port()) + "/" + kMount},
                                "/dev/null");
    if (!str2str.Started()) GTEST_SKIP() << "str2str is not installed (Debian package rtklib)";
    ASSERT_TRUE(WaitUntil([&] { return !caster.Requests().empty(); }));
    const std::string theirs = caster.Requests().front();
    EXPECT_TRUE(theirs.starts_with("SOURCE pw /BASE1\r\n") || theirs.starts_with("SOURCE pw BASE1\r\n")) << theirs;

    const std::string frames = Frames();
    std::unique_ptr<TransportEvents> events;
    TransportHarness source;
    ASSERT_TRUE(WaitUntil([&] {
        events = std::make_unique<TransportEvents>();
        source.Transport().Open("127.0.0.1", inputPort, false, *events);
        return source.DrainUntil([&] { return events->Connected() || events->closed; }) && events->Connected();
    }));
    source.Transport().Send(frames);
    ASSERT_TRUE(WaitUntil([&] { return caster.Uploaded(kMount).size() >= frames.size(); }));
    EXPECT_TRUE(caster.Uploaded(kMount) == frames);

    // Ours, beside it on another mountpoint: the same request, the mountpoint as the standard
    // prints it, with its '/'.
    OurServer server;
    NtripServerSettings settings = Settings(caster.Port(), 1, "pw");
    settings.mountpoint = "OURS";
    ASSERT_TRUE(server.session.Start(settings));
    ASSERT_TRUE(server.DrainUntil([&] { return server.State() == NtripServerState::kSending; }));
    EXPECT_TRUE(caster.Requests()[1].starts_with("SOURCE pw /OURS\r\nSource-Agent: NTRIP ")) << caster.Requests()[1];
    server.session.Push(frames);
    ASSERT_TRUE(WaitUntil([&] { return caster.Uploaded("OURS").size() >= frames.size(); }));
    EXPECT_TRUE(caster.Uploaded("OURS") == frames);
}

}  // namespace
