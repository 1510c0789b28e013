/*
 * Drives NtripClientSession through a scripted caster. Start opens the link, caster.Connect
 * completes it and the session sends its request, Deliver feeds the answer and stream bytes, Drop
 * ends the link, and Pass moves the fake clock tick by tick. Each test then checks the state, what
 * reached the receiver, the status counters, when retries and GGA sentences happen, and what
 * observers were told. The error texts are compared verbatim, so changing a message in the session
 * means changing it here.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ntrip/GgaSentence.h"
#include "ntrip/NtripClientSession.h"
#include "ntrip/NtripRequest.h"
#include "message/Wgs84.h"
#include "tests/ntrip/NtripClientSessionFixture.h"
#include "tests/ntrip/Rtcm3TestFrames.h"

namespace {

using namespace std::chrono_literals;
using State = NtripClientState;

// A v1 caster's whole answer line; anything after it belongs to the stream or to header fields.
const std::string kIcy = "ICY 200 OK\r\n";
// A v2 answer header ending in its blank line, so all that follows is chunk coding.
const std::string kV2Chunked =
    "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/data\r\nTransfer-Encoding: "
    "chunked\r\n\r\n";

// Noon is used as the fix's own time, so Build gives the same sentence whatever time is passed to
// it.
NtripRoverFix FixAt(double lat, double lon, double height) {
    NtripRoverFix fix;
    fix.position = {lat, lon, height};
    fix.utcSecondsOfDay = 43200;
    fix.satellites = 9;
    fix.hdop = 0.8;
    return fix;
}

// Unlike ChunkOf, an empty piece here gives "0\r\n\r\n", the last chunk with an empty trailer.
std::string Chunk(const std::string& data) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

using NtripClientSessionTest = NtripClientSessionFixture;

TEST_F(NtripClientSessionTest, V1StreamForwardsEachWholeFrameAndCountsWhatCame) {
    ASSERT_TRUE(session.Start(Settings(1)));
    ASSERT_EQ(caster.Opens().size(), 1u);
    EXPECT_EQ(caster.Opens()[0].host, "caster.example.org");
    EXPECT_EQ(caster.Opens()[0].port, 2101);
    EXPECT_FALSE(caster.Opens()[0].tls);
    EXPECT_EQ(State(), State::kConnecting);
    caster.Connect();
    EXPECT_EQ(caster.Sent(), NtripRequest::ForStream(Settings(1).caster, "MOUNT", 1, ""));

    // The base 1 km east of a rover at 48N 11E.
    rover.fix = FixAt(48, 11, 500);
    // One degree of longitude at 48N is 111195.08 × cos 48° ≈ 74404 m, so 1 km east is about
    // 0.01344 degrees.
    const GeodeticPosition base{48, 11 + 1000 / (111195.08 * std::cos(48 * 3.14159265358979 / 180)), 500};
    const EcefPoint baseEcef = Wgs84::ToEcef(base);
    // The station frame is counted as message 1006 in the status.
    const std::string station = Rtcm3Frame(Rtcm3StationPayload(17, baseEcef.x, baseEcef.y, baseEcef.z, 0.25));
    const std::string msm = Rtcm3MessageFrame(1077, 120);
    std::string broken = Rtcm3MessageFrame(1087, 60);
    // Flipping one bit in the body breaks the frame's check, so it is counted as broken and never
    // forwarded, while the frame after it still is.
    broken[20] = static_cast<char>(broken[20] ^ 1);
    const std::string stream = station + msm + broken + msm;
    // The header and the frames split at awkward places.
    const std::string all = kIcy + stream;
    // 37-byte pieces cut both the answer line and the frames.
    for (size_t at = 0; at < all.size(); at += 37) caster.Deliver(all.substr(at, 37));

    EXPECT_EQ(State(), State::kReceiving);
    EXPECT_EQ(receiver.writes, (std::vector<std::string>{station, msm, msm}));
    const NtripClientStatus& status = session.Status();
    // Bytes are counted from after the answer line, and broken frames count too.
    EXPECT_EQ(status.bytesReceived, stream.size());
    EXPECT_EQ(status.bytesForwarded, station.size() + 2 * msm.size());
    EXPECT_EQ(status.framesForwarded, 3u);
    EXPECT_EQ(status.brokenFrames, 1u);
    EXPECT_EQ(status.messageCounts, (std::map<int, uint64_t>{{1006, 1}, {1077, 2}}));
    EXPECT_EQ(status.lastDataMs, clock.NowMs());
    ASSERT_TRUE(status.basePosition);
    EXPECT_NEAR(status.basePosition->latitudeDeg, 48, 1e-8);
    ASSERT_TRUE(status.baseDistanceM);
    // The computed distance may be off by a few metres from the intended 1000.
    EXPECT_NEAR(*status.baseDistanceM, 1000, 5);
    EXPECT_TRUE(status.lastError.empty());
}

TEST_F(NtripClientSessionTest, V2ChunkedStreamGivesFramesWholeWhateverTheChunks) {
    ASSERT_TRUE(session.Start(Settings(2)));
    caster.Connect();
    EXPECT_EQ(caster.Sent(), NtripRequest::ForStream(Settings(2).caster, "MOUNT", 2, ""));
    const std::string a = Rtcm3MessageFrame(1005, 19);
    const std::string b = Rtcm3MessageFrame(1127, 300);
    const std::string frames = a + b + a;
    // Chunks that cut frames anywhere, delivered in pieces that cut the chunks.
    const std::string coded = kV2Chunked + Chunk(frames.substr(0, 10)) + Chunk(frames.substr(10, 200)) +
                              Chunk(frames.substr(210)) + Chunk("");
    // The last five bytes, the final Chunk(""), are held back, so the stream never ends and the
    // state stays Receiving.
    for (size_t at = 0; at < coded.size() - 5; at += 13)
        caster.Deliver(coded.substr(at, std::min<size_t>(13, coded.size() - 5 - at)));
    EXPECT_EQ(receiver.writes, (std::vector<std::string>{a, b, a}));
    // Only decoded payload is counted, not the chunk sizes or line ends.
    EXPECT_EQ(session.Status().bytesReceived, frames.size());
    EXPECT_EQ(State(), State::kReceiving);
}

TEST_F(NtripClientSessionTest, AnotherFormatIsPassedThroughAsReceived) {
    NtripClientSettings settings = Settings(1);
    settings.streamFormat = "CMRx";
    ASSERT_TRUE(session.Start(settings));
    caster.Connect();
    // With a format other than RTCM 3, each delivery reaches the receiver as one write, unframed
    // and uncut, and no frames are counted.
    caster.Deliver(kIcy + "\xD3 not framed");
    caster.Deliver(std::string("\x00\x01\x02", 3));
    EXPECT_FALSE(session.Status().rtcm3);
    EXPECT_EQ(receiver.writes, (std::vector<std::string>{"\xD3 not framed", std::string("\x00\x01\x02", 3)}));
    EXPECT_EQ(session.Status().framesForwarded, 0u);
}

TEST_F(NtripClientSessionTest, HeaderFieldsAfterIcyAreNotPassedOn) {
    NtripClientSettings settings = Settings(1);
    settings.streamFormat = "RTCM 2.3";
    ASSERT_TRUE(session.Start(settings));
    caster.Connect();
    caster.Deliver(kIcy);
    // The state reaches Receiving on the answer line alone, before any field or data.
    EXPECT_EQ(State(), State::kReceiving) << "a v1 caster may send nothing until it has a GGA";
    // The fields and the blank line that ends them arrive cut between CR and LF, and must still be
    // skipped.
    caster.Deliver("Server: Caster/1.0\r");
    caster.Deliver("\n\r");
    caster.Deliver("\nfirst bytes");
    // After the blank line a field-like text is data and passes on.
    caster.Deliver("\r\nServer: data now");
    EXPECT_EQ(receiver.All(), "first bytes\r\nServer: data now");
}

TEST_F(NtripClientSessionTest, IcyFieldsPastTheHeaderLimitInPiecesStopTheClientAndReachNoReceiver) {
    ASSERT_TRUE(session.Start(Settings(1)));
    caster.Connect();
    caster.Deliver(kIcy);
    caster.Deliver("X-Filler: ");
    // Pieces of 1000 bytes until the field is past kMaxHeaderBytes, so no single delivery is over
    // the limit.
    for (size_t sent = 0; sent <= NtripResponse::kMaxHeaderBytes; sent += 1000)
        caster.Deliver(std::string(1000, 'f'));
    // A frame after the blank line must not reach the receiver once the header has failed.
    caster.Deliver("\r\n\r\n" + Rtcm3MessageFrame(1077, 40));
    EXPECT_EQ(State(), State::kFailed);
    EXPECT_EQ(session.Status().lastError, "the caster's answer header is too long");
    EXPECT_TRUE(receiver.writes.empty());
    EXPECT_FALSE(caster.IsOpen());
}

TEST_F(NtripClientSessionTest, RefusalsThatARetryCannotMendStopWithoutRetrying) {
    struct Case {
        const char* name;
        std::string answer;
        const char* error;
    };
    const Case cases[] = {
        {"401", "HTTP/1.1 401 Unauthorized\r\n\r\n", "wrong user or password"},
        {"v1 sourcetable for an unknown mountpoint", "SOURCETABLE 200 OK\r\n\r\nSTR;OTHER\r\n",
         "mountpoint not found: MOUNT"},
        {"404", "HTTP/1.1 404 Not Found\r\n\r\n", "mountpoint not found: MOUNT"},
        {"403", "HTTP/1.1 403 Forbidden\r\n\r\n", "the caster answered 403 Forbidden"},
        {"not NTRIP", "SSH-2.0-x\r\n", "the caster's answer is neither NTRIP nor HTTP"},
    };
    for (const Case& c : cases) {
        // Each case starts again from the Failed state of the one before, so only this case's open
        // is counted.
        const size_t opensBefore = caster.Opens().size();
        ASSERT_TRUE(session.Start(Settings(2))) << c.name;
        caster.Connect();
        caster.Deliver(c.answer);
        EXPECT_EQ(State(), State::kFailed) << c.name;
        EXPECT_EQ(session.Status().lastError, c.error) << c.name;
        EXPECT_FALSE(caster.IsOpen()) << c.name;
        // Two minutes pass without a reconnect, since a retry could not mend these answers.
        Pass(120s);
        EXPECT_EQ(caster.Opens().size(), opensBefore + 1) << c.name << ": retried";
        EXPECT_TRUE(receiver.writes.empty()) << c.name;
    }
}

TEST_F(NtripClientSessionTest, DropsAreRetriedAfter1Then2Then4SecondsAndAGoodLinkResetsTheWait) {
    ASSERT_TRUE(session.Start(Settings(2)));
    // Each wait doubles: 1, 2, then 4 seconds.
    for (int expectedWaitS : {1, 2, 4}) {
        caster.Connect();
        caster.Drop(NtripTransportFailure::Kind::kConnect, "Connection refused");
        ASSERT_EQ(State(), State::kRetrying);
        EXPECT_EQ(session.Status().retryInS, expectedWaitS);
        EXPECT_EQ(session.Status().lastError, "Connection refused");
        const size_t opens = caster.Opens().size();
        // A quarter second short of the wait there is no new open; the next tick opens it.
        Pass(std::chrono::seconds(expectedWaitS) - 250ms);
        EXPECT_EQ(caster.Opens().size(), opens) << "reconnected before " << expectedWaitS << " s";
        Pass(250ms);
        EXPECT_EQ(caster.Opens().size(), opens + 1) << "not reconnected after " << expectedWaitS << " s";
        EXPECT_EQ(State(), State::kConnecting);
    }
    caster.Connect();
    // A link that carried data puts the wait back to 1 s on the next drop.
    caster.Deliver(kIcy + Rtcm3MessageFrame(1077, 40));
    caster.Drop();
    EXPECT_EQ(session.Status().retryInS, 1);
    EXPECT_EQ(session.Status().lastError, "the caster closed the connection");
    EXPECT_EQ(receiver.writes.size(), 1u);
}

TEST_F(NtripClientSessionTest, AServerErrorIsRetried) {
    ASSERT_TRUE(session.Start(Settings(2)));
    caster.Connect();
    // A 5xx answer is retried, unlike the refusals above.
    caster.Deliver("HTTP/1.1 503 Service Unavailable\r\n\r\n");
    EXPECT_EQ(State(), State::kRetrying);
    EXPECT_EQ(session.Status().lastError, "the caster answered 503 Service Unavailable");
    EXPECT_FALSE(caster.IsOpen());
    Pass(1s);
    // The first open came from Start, the second from the retry after 1 s.
    EXPECT_EQ(caster.Opens().size(), 2u);
}

TEST_F(NtripClientSessionTest, AStalledStreamIsClosedAndJoinedAgain) {
    NtripClientSettings settings = Settings(1);
    settings.stallTimeoutS = 15;
    ASSERT_TRUE(session.Start(settings));
    caster.Connect();
    caster.Deliver(kIcy + Rtcm3MessageFrame(1077, 40));
    // Data at the start and again at 14.75 s shows that the stall time counts from the latest
    // data.
    Pass(14750ms);
    EXPECT_EQ(State(), State::kReceiving);
    caster.Deliver(Rtcm3MessageFrame(1077, 40));
    Pass(14750ms);
    EXPECT_EQ(State(), State::kReceiving) << "data came 14.75 s ago";
    // This tick is 15 s after the last data.
    Pass(250ms);
    EXPECT_EQ(State(), State::kRetrying);
    EXPECT_EQ(session.Status().lastError, "no data from the caster for 15 s");
    EXPECT_FALSE(caster.IsOpen());
    Pass(1s);
    EXPECT_EQ(caster.Opens().size(), 2u);
    // A caster that accepts the link but never answers stalls too.
    caster.Connect();
    // No answer at all counts as no data for the same 15 s.
    Pass(15s);
    EXPECT_EQ(State(), State::kRetrying);
}

TEST_F(NtripClientSessionTest, GgaGoesInTheV2HeaderAndThenEveryIntervalWithTheLatestFix) {
    NtripClientSettings settings = Settings(2);
    settings.sendGga = true;
    settings.ggaIntervalS = 10;
    rover.fix = FixAt(48.1, 11.5, 600);
    ASSERT_TRUE(session.Start(settings));
    caster.Connect();
    // Time 0 is ignored, because the fix has its own time.
    const std::string first = *GgaSentence::Build(*rover.fix, 0);
    // In v2 the first GGA rides in the request header.
    EXPECT_EQ(caster.Sent(), NtripRequest::ForStream(settings.caster, "MOUNT", 2, first));
    caster.Deliver(kV2Chunked);
    const size_t afterRequest = caster.Sent().size();
    // The rover moves before the next GGA is due, so that sentence must use the new fix.
    rover.fix = FixAt(48.2, 11.6, 610);
    Pass(9750ms);
    caster.Deliver(Chunk(Rtcm3MessageFrame(1077, 30)));
    // Data keeps the stream alive; 9.75 s after the request nothing more is sent.
    EXPECT_EQ(caster.Sent().size(), afterRequest) << "a GGA before its interval";
    Pass(250ms);
    const std::string second = *GgaSentence::Build(*rover.fix, 0);
    EXPECT_EQ(caster.Sent().substr(afterRequest), second);
    caster.Deliver(Chunk(Rtcm3MessageFrame(1077, 30)));
    Pass(10s);
    // After another interval only one more sentence is sent.
    EXPECT_EQ(caster.Sent().substr(afterRequest), second + second);
}

TEST_F(NtripClientSessionTest, V1SendsTheTypedPositionsGgaAfterTheHeader) {
    NtripClientSettings settings = Settings(1);
    settings.sendGga = true;
    // A typed position is used instead of the rover's fix.
    settings.typedPosition = GeodeticPosition{-33.9, 151.2, 40};
    ASSERT_TRUE(session.Start(settings));
    // With a typed position, Start connects at once.
    EXPECT_EQ(State(), State::kConnecting) << "a typed position needs no fix";
    caster.Connect();
    const std::string request = NtripRequest::ForStream(settings.caster, "MOUNT", 1, "");
    ASSERT_TRUE(caster.Sent().starts_with(request));
    const std::string gga = caster.Sent().substr(request.size());
    EXPECT_TRUE(gga.starts_with("$GPGGA,")) << gga;
    // 33.9 degrees is 33 degrees 54 minutes. The typed sentence uses quality 1, no satellites,
    // HDOP 1.0 and no geoid separation, so the height stays 40.0.
    EXPECT_NE(gga.find(",3354.000000,S,15112.000000,E,1,00,1.0,40.0,M,0.0,M,,*"), std::string::npos) << gga;
    // In v1 the GGA follows the request as its own line.
    EXPECT_TRUE(gga.ends_with("\r\n"));
}

TEST_F(NtripClientSessionTest, WaitsForTheReceiversPositionBeforeConnecting) {
    NtripClientSettings settings = Settings(2);
    settings.sendGga = true;
    ASSERT_TRUE(session.Start(settings));
    // The default waits for a fix before connecting when a GGA is to be sent.
    EXPECT_EQ(State(), State::kWaitingForPosition);
    EXPECT_EQ(session.Status().lastError, "waiting for the receiver's position");
    // Thirty seconds with no fix open nothing.
    Pass(30s);
    EXPECT_TRUE(caster.Opens().empty());
    rover.fix = FixAt(10, 20, 30);
    // The first tick that finds a fix connects.
    Pass(250ms);
    EXPECT_EQ(State(), State::kConnecting);
    EXPECT_EQ(caster.Opens().size(), 1u);
}

TEST_F(NtripClientSessionTest, WithoutWaitingConnectsAtOnceAndSendsTheFirstGgaOnTheTickThatHasAFix) {
    for (const int version : {1, 2}) {
        SCOPED_TRACE(version);
        // Both versions run on one fixture, so each pass clears the fix and ends with Stop.
        rover.fix.reset();
        NtripClientSettings settings = Settings(version);
        settings.sendGga = true;
        settings.waitForPosition = false;
        settings.ggaIntervalS = 5;
        ASSERT_TRUE(session.Start(settings));
        EXPECT_EQ(State(), State::kConnecting);
        caster.Connect();
        const std::string request = NtripRequest::ForStream(settings.caster, "MOUNT", version, "");
        // With no fix yet, the request carries no GGA.
        EXPECT_EQ(caster.Sent(), request);
        // A network that streams only once it has the rover's position: the link stays quiet.
        caster.Deliver(version == 1 ? kIcy : kV2Chunked);
        Pass(3s);
        EXPECT_EQ(caster.Sent(), request);
        rover.fix = FixAt(47.5, 8.5, 420);
        // The first GGA goes out on the tick that sees the fix.
        Pass(250ms);
        const std::string gga = *GgaSentence::Build(*rover.fix, 0);
        EXPECT_EQ(caster.Sent(), request + gga);
        caster.Deliver(version == 1 ? Rtcm3MessageFrame(1077, 30) : Chunk(Rtcm3MessageFrame(1077, 30)));
        Pass(4750ms);
        // The interval counts from that first GGA: 4.75 s later nothing more.
        EXPECT_EQ(caster.Sent(), request + gga) << "a GGA before its interval";
        Pass(250ms);
        EXPECT_EQ(caster.Sent(), request + gga + gga);
        EXPECT_EQ(State(), State::kReceiving);
        session.Stop();
    }
}

TEST_F(NtripClientSessionTest, TheReceiversDisconnectStopsTheClient) {
    ASSERT_TRUE(session.Start(Settings(1)));
    caster.Connect();
    caster.Deliver(kIcy);
    // The receiver going away stops the session rather than failing it: the link is closed and the
    // timer halted.
    session.OnReceiverDisconnected();
    EXPECT_EQ(State(), State::kStopped);
    EXPECT_EQ(session.Status().lastError, "the receiver was disconnected");
    EXPECT_FALSE(caster.IsOpen());
    EXPECT_FALSE(timer.IsActive());
    // Bytes after the stop are not passed on.
    caster.Deliver(Rtcm3MessageFrame(1077, 30));
    EXPECT_TRUE(receiver.writes.empty());
}

TEST_F(NtripClientSessionTest, AWriteTheReceiverRefusesStopsTheClient) {
    ASSERT_TRUE(session.Start(Settings(1)));
    caster.Connect();
    receiver.refuse = true;
    // The refused frame is not counted as forwarded, and the session fails on the first refusal.
    caster.Deliver(kIcy + Rtcm3MessageFrame(1077, 30) + Rtcm3MessageFrame(1077, 30));
    EXPECT_EQ(State(), State::kFailed);
    EXPECT_EQ(session.Status().lastError, "the receiver's port refused the corrections");
    EXPECT_EQ(session.Status().framesForwarded, 0u);
    EXPECT_FALSE(caster.IsOpen());
}

TEST_F(NtripClientSessionTest, ACertificateFailureStopsWithItsReason) {
    NtripClientSettings settings = Settings(2);
    settings.caster.tls = true;
    settings.caster.port = 443;
    ASSERT_TRUE(session.Start(settings));
    EXPECT_TRUE(caster.Opens()[0].tls);
    // The link fails before it connects, with a certificate reason.
    caster.Drop(NtripTransportFailure::Kind::kCertificate, "certificate has expired");
    EXPECT_EQ(State(), State::kFailed);
    EXPECT_EQ(session.Status().lastError, "certificate has expired");
    // A certificate failure is not retried.
    Pass(120s);
    EXPECT_EQ(caster.Opens().size(), 1u);
}

TEST_F(NtripClientSessionTest, StartIsRefusedWhenNoLiveReceiverCanTakeCorrections) {
    receiver.canTake = false;
    // The playback is named only when one is open.
    const std::pair<bool, std::string> cases[] = {
        {false, "corrections need a connected receiver"},
        {true, "corrections need a connected receiver; a playback cannot take them"},
    };
    for (const auto& [playingBack, refusal] : cases) {
        receiver.playingBack = playingBack;
        // A refused Start opens nothing and starts no timer, yet observers still hear the reason.
        EXPECT_FALSE(session.Start(Settings(2)));
        EXPECT_EQ(State(), State::kStopped);
        EXPECT_EQ(session.Status().lastError, refusal);
        EXPECT_TRUE(caster.Opens().empty());
        EXPECT_FALSE(timer.IsActive());
        ASSERT_FALSE(observer.seen.empty());
        EXPECT_EQ(observer.seen.back().lastError, session.Status().lastError);
    }
}

TEST_F(NtripClientSessionTest, TheStatusTellsWhenTheClientStoppedUntilItStartsAgain) {
    // A session never started has no stop time.
    EXPECT_FALSE(session.Status().stoppedMs.has_value()) << "never started";
    ASSERT_TRUE(session.Start(Settings(2)));
    Pass(3s);
    EXPECT_FALSE(session.Status().stoppedMs.has_value());
    const int64_t stoppedAt = clock.NowMs();
    session.Stop();
    ASSERT_TRUE(session.Status().stoppedMs.has_value());
    EXPECT_EQ(*session.Status().stoppedMs, stoppedAt);
    // The stop time stays fixed while time passes.
    Pass(10s);
    EXPECT_EQ(*session.Status().stoppedMs, stoppedAt);
    ASSERT_TRUE(session.Start(Settings(2)));
    // A new Start clears the stop time.
    EXPECT_FALSE(session.Status().stoppedMs.has_value());
}

TEST_F(NtripClientSessionTest, StartIsRefusedForSettingsThatCannotWork) {
    struct Case {
        const char* name;
        NtripClientSettings settings;
    };
    // Copies of one valid case, each broken in a single field.
    std::vector<Case> cases(5, Case{"", Settings(2)});
    cases[0].name = "no host";
    cases[0].settings.caster.host = "";
    cases[1].name = "a host with a line break";
    // A CR LF in the host would split the request's header lines.
    cases[1].settings.caster.host = "h\r\nX: y";
    cases[2].name = "no mountpoint";
    cases[2].settings.mountpoint = "";
    cases[3].name = "version 3";
    cases[3].settings.version = 3;
    cases[4].name = "port 0";
    cases[4].settings.caster.port = 0;
    for (const Case& c : cases) {
        EXPECT_FALSE(session.Start(c.settings)) << c.name;
        EXPECT_FALSE(session.Status().lastError.empty()) << c.name;
    }
    // None of the refused settings opened a link.
    EXPECT_TRUE(caster.Opens().empty());
}

TEST_F(NtripClientSessionTest, ThePasswordAppearsInNoStatusText) {
    NtripClientSettings settings = Settings(2);
    ASSERT_TRUE(session.Start(settings));
    caster.Connect();
    EXPECT_NE(caster.Sent().find("Authorization: Basic "), std::string::npos);
    // The caster puts the user's password into its answer text; no status text may show it.
    caster.Deliver("HTTP/1.1 500 bad login rover:s3cretPW\r\n\r\n");
    Pass(1s);
    caster.Deliver("HTTP/1.1 503 s3cretPW\r\n\r\n");
    Pass(2s);
    caster.Connect();
    caster.Deliver("HTTP/1.1 401 Unauthorized\r\n\r\n");
    // The 500, the 503 and the 401 each produce a status with an error.
    ASSERT_GE(observer.seen.size(), 4u);
    for (const NtripClientStatus& status : observer.seen)
        EXPECT_EQ(status.lastError.find("s3cretPW"), std::string::npos) << status.lastError;
    EXPECT_EQ(observer.seen[observer.seen.size() - 1].lastError, "wrong user or password");
}

TEST_F(NtripClientSessionTest, ObserversHearEveryStateChangeButDataAtMostFourTimesASecond) {
    ASSERT_TRUE(session.Start(Settings(1)));
    caster.Connect();
    caster.Deliver(kIcy);
    const size_t atReceiving = observer.seen.size();
    ASSERT_EQ(observer.seen.back().state, State::kReceiving);
    // Connecting and Receiving are each reported, with nothing between them.
    EXPECT_EQ(observer.seen[atReceiving - 2].state, State::kConnecting);
    const std::string frame = Rtcm3MessageFrame(1077, 30);
    for (int second = 0; second < 3; ++second) {
        for (int i = 0; i < 40; ++i) {
            caster.Deliver(frame);
            clock.Advance(25ms);
            // The timer fires every 10 × 25 ms = 250 ms, twelve times over the three seconds.
            if (i % 10 == 9) timer.Fire();
        }
    }
    const size_t reports = observer.seen.size() - atReceiving;
    // 120 deliveries yield between 6 and 13 reports, so data is reported with the ticks rather
    // than with each frame.
    EXPECT_GE(reports, 6u);
    EXPECT_LE(reports, 13u);
    EXPECT_EQ(observer.seen.back().framesForwarded, 120u) << "the last data is reported by the next tick";
}

TEST_F(NtripClientSessionTest, TheRateIsOverTheLastFewSeconds) {
    ASSERT_TRUE(session.Start(Settings(1)));
    caster.Connect();
    caster.Deliver(kIcy);
    const std::string frame = Rtcm3MessageFrame(1077, 244);  // 250 bytes
    for (int i = 0; i < 40; ++i) {
        caster.Deliver(frame);
        Pass(250ms);
    }
    // 250 bytes every 250 ms is 1000 bytes a second.
    EXPECT_NEAR(session.Status().bytesPerSecond, 1000, 60);
    Pass(6s);
    caster.Deliver(frame);
    // Six quiet seconds stay under the stall timeout in these settings.
    EXPECT_EQ(State(), State::kReceiving);
    Pass(250ms);
    // One frame after six quiet seconds gives a rate near zero, so the rate looks back only a few
    // seconds.
    EXPECT_LT(session.Status().bytesPerSecond, 100);
}

TEST_F(NtripClientSessionTest, StopClosesTheLinkAndNothingFollows) {
    ASSERT_TRUE(session.Start(Settings(1)));
    caster.Connect();
    caster.Deliver(kIcy);
    session.Stop();
    EXPECT_EQ(State(), State::kStopped);
    EXPECT_FALSE(caster.IsOpen());
    EXPECT_FALSE(timer.IsActive());
    // Stop closes the link once, and the halted timer sends nothing after it.
    EXPECT_EQ(caster.Closes(), 1);
}

}  // namespace
