// The program's NTRIP client end to end: the simulated receiver on a pseudo-terminal, connected
// through the connection session as the dialog connects it, and a caster on the loopback (the
// test caster over NTRIP 1, NTRIP 2 in odd chunks and TLS, or RTKLIB's str2str). The receiver
// must get every frame the caster sent, whole and byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TessaviewServices.h"
#include "connection/BaudRates.h"
#include "connection/ConnectionSession.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "platform/SteadyClock.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "service/TessaviewNtrip.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ShareTestClient.h"
#include "tests/supportnet/TestCertificates.h"
#include "tests/supportnet/TestNtripCaster.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// A base station's few seconds of MSM observations: 1005 with the station, then frames of the
// sizes GPS, GLONASS, Galileo and BeiDou MSM4 messages have, and a 1230.
std::string CorrectionStream(int seconds) {
    std::string stream;
    for (int second = 0; second < seconds; ++second) {
        // Each second adds one frame from each of six calls, so CorrectionStream(20) holds 120
        // frames and twenty station frames, which the stream test checks.
        stream += Rtcm3Frame(Rtcm3StationPayload(2101, 4331297.3480, 567555.6390, 4633133.7280));
        // The 1074 payload steps through 180 to 186 bytes with second % 7, so neighbouring seconds
        // differ in length.
        stream += Rtcm3MessageFrame(1074, 180 + size_t(second % 7));
        stream += Rtcm3MessageFrame(1084, 150);
        stream += Rtcm3MessageFrame(1094, 210);
        stream += Rtcm3MessageFrame(1124, 240);
        stream += Rtcm3MessageFrame(1230, 8);
    }
    return stream;
}

// Walks the stream frame by frame from its first byte: each frame is a 3-byte header whose 10-bit
// length is the low two bits of byte 1 and all of byte 2, then the payload, then 3 check bytes. A
// 150-byte payload therefore spans 3 + 150 + 3 = 156 bytes. The walk stops once fewer than 3 bytes
// remain, so the stream must start on a frame boundary.
uint64_t FramesIn(const std::string& stream) {
    uint64_t frames = 0;
    for (size_t at = 0; at + 3 <= stream.size(); ++frames)
        at += 3 + ((size_t(uint8_t(stream[at + 1])) & 3) << 8 | uint8_t(stream[at + 2])) + 3;
    return frames;
}

// "ddmm.mmmmmm" and its hemisphere as degrees.
double GgaDegrees(const std::string& field, const std::string& hemisphere, int degreeDigits) {
    // degreeDigits is 2 for a latitude and 3 for a longitude. For example, "4656.880000" with 2
    // digits gives 46 + 56.88 / 60 = 46.948 degrees, and hemisphere "S" makes it -46.948.
    const double degrees = std::stod(field.substr(0, size_t(degreeDigits))) +
                           std::stod(field.substr(size_t(degreeDigits))) / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -degrees : degrees;
}

// Empty fields are kept and the text after the last comma is always pushed: "a,,b" gives "a", "",
// "b", and a sentence without a comma gives one field.
std::vector<std::string> Fields(const std::string& sentence) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma; (comma = sentence.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(sentence.substr(start, comma - start));
    fields.push_back(sentence.substr(start));
    return fields;
}

class NtripClientEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override { BuildClient({}); }

    // The client goes before the connection it was built on, then the receiver's channel closes;
    // pumping delivers what those steps posted while the members still exist.
    void TearDown() override {
        ntrip.reset();
        connection->Disconnect();
        services.Io().Channel(CQZTFlexIOConfigurator::kReceiverChannel).CloseSerialInput();
        PumpEvents();
    }

    // The old client is destroyed before the new one is made, so two clients never share the
    // connection session. The factory gives each client a fresh timer of its own.
    void BuildClient(const NtripSocketTransport::Options& options) {
        ntrip.reset();
        ntrip = std::make_unique<TessaviewNtrip>(
            services.Router(), services.Windows().link, services.Model(), *connection, clock,
            [] { return std::make_unique<QtRepeatingTimer>(); }, options);
    }

    // As the dialog's "Connect" on the receiver's pseudo-terminal at 57600 baud.
    void ConnectReceiver() {
        // These steps mirror the dialog: link kind, the pseudo-terminal with no flow control,
        // 57600 baud, then Connect. The final pump delivers the connection event before a test
        // starts streaming.
        connection->SelectLinkKind(LINK_COM);
        connection->SetSerialPort(SerialPortChoice{receiver.SlavePath(), "None", false, false});
        connection->SetBaudIndex(BaudIndexOf(57600));
        connection->Connect();
        ASSERT_TRUE(PumpUntil([&] { return connection->IsConnected(); }));
        PumpEvents();
    }

    // "ann" and "pw" match the credentials each caster here requires, except in the wrong-password
    // test, which requires "other".
    NtripClientSettings Settings(int port, int version, bool tls = false) const {
        NtripClientSettings settings;
        settings.caster.host = "127.0.0.1";
        settings.caster.port = port;
        settings.caster.tls = tls;
        settings.caster.user = "ann";
        settings.caster.password = "pw";
        settings.mountpoint = "MOUNT";
        settings.version = version;
        return settings;
    }

    // The check uses >= because extra frames, such as a replay after a re-join, still satisfy the
    // wait.
    bool WaitForWholeFrames(uint64_t count) {
        return PumpUntil([&] { return receiver.Protocol().RtcmCounts().wholeFrames >= count; });
    }

    NtripClientSession& Client() { return ntrip->Client(); }

    // Declaration order is initialization order: services, clock, connectionTimer and receiverPort
    // must precede connection, which is built from them in its initializer.
    ScriptedPrompter prompter;
    TessaviewServices services{prompter};
    const SteadyClock clock;
    QtRepeatingTimer connectionTimer;
    ReceiverPortSettings receiverPort;
    std::unique_ptr<ConnectionSession> connection = std::make_unique<ConnectionSession>(
        services.Windows(), services.Io().Port(), connectionTimer, clock, receiverPort);
    std::unique_ptr<TessaviewNtrip> ntrip;
    PtyReceiver receiver;
};

// chunks are the sizes the caster writes in turn; version selects NTRIP 1 or 2 in the request.
struct StreamCase {
    const char* name;
    int version;
    std::vector<size_t> chunks;
    bool tls;
};

class NtripClientStreamTest : public NtripClientEndToEndTest,
                              public ::testing::WithParamInterface<StreamCase> {};

TEST_P(NtripClientStreamTest, TheReceiverGetsEveryFrameWholeAndByteForByte) {
    std::optional<TestCertificates> certificates;
    std::optional<TestNtripCaster::TlsFiles> tls;
    // The certificates stay in an optional scoped to the test so their files outlive the caster.
    // The client is rebuilt with the CA file before the caster starts serving TLS.
    if (GetParam().tls) {
        certificates.emplace();
        ASSERT_EQ(certificates->Error(), "");
        tls = certificates->Server();
        NtripSocketTransport::Options options;
        options.extraCaFile = certificates->CaFile();
        BuildClient(options);
    }
    TestNtripCaster caster(tls);
    const std::string stream = CorrectionStream(20);
    caster.AddMount("MOUNT", stream);
    caster.SetChunkSizes(GetParam().chunks);
    caster.RequireCredentials("ann", "pw");
    ASSERT_NO_FATAL_FAILURE(ConnectReceiver());

    ASSERT_TRUE(Client().Start(Settings(caster.Port(), GetParam().version, GetParam().tls)))
        << Client().Status().lastError;
    const uint64_t frames = FramesIn(stream);
    ASSERT_TRUE(WaitForWholeFrames(frames)) << Client().Status().lastError;
    const SimRtcmCounts counts = receiver.Protocol().RtcmCounts();
    EXPECT_EQ(counts.brokenFrames, 0u);
    // This compares the exact bytes of every whole frame the receiver parsed; on failure it prints
    // how many arrived of how many sent.
    EXPECT_TRUE(counts.wholeFrameBytes == stream) << counts.wholeFrameBytes.size() << " of " << stream.size();
    EXPECT_EQ(counts.messageCounts.at(1005), 20u);
    EXPECT_EQ(Client().Status().framesForwarded, frames);
    EXPECT_EQ(Client().Status().state, NtripClientState::kReceiving);
    // Only the first request is read: the header must appear exactly when version 2 was asked for.
    const std::string request = caster.Requests().at(0);
    EXPECT_EQ(request.find("Ntrip-Version: Ntrip/2.0") != std::string::npos, GetParam().version == 2)
        << request;
}

// The odd chunk sizes, down to single bytes, split headers and payloads across reads, so frames
// are reassembled rather than passed through as they came.
INSTANTIATE_TEST_SUITE_P(Casters, NtripClientStreamTest,
                         ::testing::Values(StreamCase{"Ntrip1", 1, {1024}, false},
                                           StreamCase{"Ntrip2OddChunks", 2, {7, 1, 300, 4096, 2}, false},
                                           StreamCase{"Ntrip2Tls", 2, {333}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NtripClientEndToEndTest, GgaSentencesCarryTheReceiversPosition) {
    TestNtripCaster caster;
    caster.AddMount("MOUNT", CorrectionStream(2));
    caster.RequireCredentials("ann", "pw");
    ASSERT_NO_FATAL_FAILURE(ConnectReceiver());
    // A PVT burst gives the client a fix before Start, so the GGA sentences carry that fix.
    receiver.Send(receiver.Protocol().BuildBurst("PVT1B", 2));
    ASSERT_TRUE(PumpUntil([&] { return ntrip->Position().LatestFix().has_value(); }));
    const NtripRoverFix fix = *ntrip->Position().LatestFix();

    NtripClientSettings settings = Settings(caster.Port(), 2);
    settings.sendGga = true;
    settings.ggaIntervalS = 1;
    ASSERT_TRUE(Client().Start(settings));
    // With a one-second interval, two sentences take about two seconds to arrive; each one is
    // checked, not only the first.
    ASSERT_TRUE(PumpUntil([&] { return caster.GgaSentences().size() >= 2; }));
    for (const std::string& gga : caster.GgaSentences()) {
        const std::vector<std::string> fields = Fields(gga);
        ASSERT_GE(fields.size(), 10u) << gga;
        // In NMEA GGA, fields 2 to 5 hold latitude, its hemisphere, longitude and its hemisphere.
        // Latitude has two degree digits and longitude three; 1e-6 degrees allows for rounding in
        // the minutes.
        EXPECT_NEAR(GgaDegrees(fields[2], fields[3], 2), fix.position.latitudeDeg, 1e-6) << gga;
        EXPECT_NEAR(GgaDegrees(fields[4], fields[5], 3), fix.position.longitudeDeg, 1e-6) << gga;
        // Field 9 is the height above the geoid, so the geoid separation is taken off the fix's
        // height.
        EXPECT_NEAR(std::stod(fields[9]), fix.position.heightM - fix.geoidSeparationM, 0.01) << gga;
    }
}

TEST_F(NtripClientEndToEndTest, ADroppedCasterIsRejoinedAndNoFrameArrivesBroken) {
    TestNtripCaster caster;
    const std::string stream = CorrectionStream(10);
    caster.AddMount("MOUNT", stream);
    caster.RequireCredentials("ann", "pw");
    // Cut off inside a frame.
    caster.DropAfter(stream.size() / 2 + 5);
    // Chunks of 97 bytes rarely line up with frame ends, so reads split frames as well as the cut
    // does.
    caster.SetChunkSizes({97});
    ASSERT_NO_FATAL_FAILURE(ConnectReceiver());
    ASSERT_TRUE(Client().Start(Settings(caster.Port(), 2)));
    // Each connection streams from the start; two are half the stream each.
    ASSERT_TRUE(PumpUntil([&] { return caster.Accepted() >= 3; }, std::chrono::seconds(30)));
    // A re-join streams from the start again, so frames forwarded across connections reach the
    // count of one whole stream. No broken frame means the cut-off partial frame was never passed
    // on.
    ASSERT_TRUE(PumpUntil([&] { return Client().Status().framesForwarded >= FramesIn(stream); }));
    EXPECT_EQ(receiver.Protocol().RtcmCounts().brokenFrames, 0u);
    EXPECT_NE(Client().Status().state, NtripClientState::kFailed);
}

TEST_F(NtripClientEndToEndTest, AWrongPasswordStopsWithoutRetrying) {
    TestNtripCaster caster;
    caster.AddMount("MOUNT", CorrectionStream(2));
    caster.RequireCredentials("ann", "other");
    ASSERT_NO_FATAL_FAILURE(ConnectReceiver());
    ASSERT_TRUE(Client().Start(Settings(caster.Port(), 2)));
    ASSERT_TRUE(PumpUntil([&] { return Client().Status().state == NtripClientState::kFailed; }));
    EXPECT_NE(Client().Status().lastError.find("wrong user or password"), std::string::npos)
        << Client().Status().lastError;
    // Longer than the first back-off.
    PumpFor(std::chrono::milliseconds(1500));
    // A single accepted connection after the wait shows that no retry followed the refusal.
    EXPECT_EQ(caster.Accepted(), 1u);
    EXPECT_EQ(receiver.Protocol().RtcmCounts().wholeFrames, 0u);
}

TEST_F(NtripClientEndToEndTest, TheReceiversDisconnectStopsTheClient) {
    TestNtripCaster caster;
    caster.AddMount("MOUNT", CorrectionStream(2));
    caster.RequireCredentials("ann", "pw");
    ASSERT_NO_FATAL_FAILURE(ConnectReceiver());
    ASSERT_TRUE(Client().Start(Settings(caster.Port(), 1)));
    ASSERT_TRUE(PumpUntil([&] { return Client().Status().state == NtripClientState::kReceiving; }));
    // Disconnecting the receiver must stop the client and close its caster connection. A later
    // Start is then refused because nothing is connected to take the corrections.
    connection->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return Client().Status().state == NtripClientState::kStopped; }));
    ASSERT_TRUE(PumpUntil([&] { return caster.Connected() == 0; }));
    EXPECT_FALSE(Client().Start(Settings(caster.Port(), 1))) << "no receiver to take corrections";
}

// Without GGA, and with the GGA the command line sends by default: a connect at once, then the
// receiver's position every second.
class NtripClientStr2strTest : public NtripClientEndToEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NtripClientStr2strTest, Str2strAsTheCasterFeedsTheReceiverEveryByte) {
    // The two ports serve str2str's TCP input, where the test writes, and its NTRIP caster output,
    // which the client reads.
    const int inputPort = FreeTcpPort();
    const int casterPort = FreeTcpPort();
    RunningChildProcess str2str({"str2str", "-in", "tcpsvr://:" + std::to_string(inputPort), "-out",
                                 "ntripc://ann:pw@:" + std::to_string(casterPort) + "/MOUNT"});
    if (!str2str.Started()) GTEST_SKIP() << "str2str is not installed (Debian package rtklib)";
    ASSERT_NO_FATAL_FAILURE(ConnectReceiver());
    NtripClientSettings settings = Settings(casterPort, 1);
    // With GGA on, a fix must exist first, because waitForPosition is off and the first sentence
    // goes out at the connect.
    if (GetParam()) {
        receiver.Send(receiver.Protocol().BuildBurst("PVT1B", 2));
        ASSERT_TRUE(PumpUntil([&] { return ntrip->Position().LatestFix().has_value(); }));
        settings.sendGga = true;
        settings.waitForPosition = false;
        settings.ggaIntervalS = 1;
    }
    // str2str listens a moment after it starts; the client re-joins until it does.
    ASSERT_TRUE(Client().Start(settings));
    std::unique_ptr<ShareTestClient> input;
    // Each poll makes a new input client, replacing the failed one, until str2str accepts it.
    ASSERT_TRUE(PumpUntil([&] {
        input = std::make_unique<ShareTestClient>(inputPort);
        return input->Connected();
    }));
    // str2str passes on only what comes after a client joined: a short frame goes in until one
    // reached the receiver, and from then on every byte must.
    const std::string prime = Rtcm3MessageFrame(1230, 8);
    // Starting one second back makes the first poll send a prime at once; after that, a prime goes
    // out at most every 100 ms.
    auto lastPrime = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (std::chrono::steady_clock::now() - lastPrime > std::chrono::milliseconds(100)) {
                lastPrime = std::chrono::steady_clock::now();
                // A failed send ends the wait early; the assertion that follows then reports the
                // closed input instead of a timeout.
                if (!input->Send(prime)) return true;
            }
            return receiver.Protocol().RtcmCounts().wholeFrames > 0;
        },
        std::chrono::seconds(30)))
        << Client().Status().lastError;
    ASSERT_GT(receiver.Protocol().RtcmCounts().wholeFrames, 0u) << "str2str's input closed";
    // Primes sent meanwhile may still be on their way; the stream follows them.
    const std::string stream = CorrectionStream(30);
    ASSERT_TRUE(input->Send(stream));
    // The received bytes must end with the whole stream; any primes still in flight land before
    // it.
    ASSERT_TRUE(PumpUntil([&] {
        const std::string got = receiver.Protocol().RtcmCounts().wholeFrameBytes;
        return got.size() >= stream.size() &&
               got.compare(got.size() - stream.size(), stream.size(), stream) == 0;
    })) << Client().Status().lastError;
    const SimRtcmCounts counts = receiver.Protocol().RtcmCounts();
    EXPECT_EQ(counts.brokenFrames, 0u);
    // Everything before the stream must be whole primes, each byte for byte, so nothing was lost
    // or mixed in between.
    const std::string before =
        counts.wholeFrameBytes.substr(0, counts.wholeFrameBytes.size() - stream.size());
    ASSERT_EQ(before.size() % prime.size(), 0u);
    for (size_t at = 0; at < before.size(); at += prime.size())
        EXPECT_EQ(before.substr(at, prime.size()), prime);
}

// The two runs are named for the GGA setting: none, or a sentence every second.
INSTANTIATE_TEST_SUITE_P(Gga, NtripClientStr2strTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "SentEverySecond" : "None");
});

}  // namespace
