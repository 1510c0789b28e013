// The gpsd server on loopback with hand-written clients: the greeting, watches, reports on state
// changes, the receiver's bytes and NMEA, a stalled client and the limit of clients.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gpsd/GpsdFixReports.h"
#include "gpsd/GpsdRawReport.h"
#include "gpsd/GpsdServer.h"
#include "gpsd/NmeaFromState.h"
#include "model/ReceiverModel.h"
#include "tests/gpsd/GpsdTestStates.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr int64_t kServerNowMs = 1'797'410'001'000;
const GpsdDevice kDevice{"/dev/ttyUSB0", "Tessa binary", 1'797'409'000'000, 115200, 'N', std::nullopt};

class GpsdServerTest : public ::testing::Test {
  protected:
    void Start(size_t queueBytes = GpsdServer::kClientQueueBytes) {
        server = std::make_unique<GpsdServer>([] { return kServerNowMs; }, queueBytes);
        server->SetDevice(kDevice);
        std::string error;
        ASSERT_TRUE(server->Start({"127.0.0.1", 0}, &error)) << error;
        ASSERT_GT(server->Port(), 0);
    }
    // Connects, waits for VERSION, sends the watch and waits for its answer.
    std::unique_ptr<ShareTestClient> Watching(const std::string& watch, int receiveBuffer = 0) {
        auto client = std::make_unique<ShareTestClient>(server->Port(), receiveBuffer);
        const std::string greeting = GpsdVersionLine();
        EXPECT_TRUE(WaitUntil([&] {
            client->Pump();
            return client->Received().size() >= greeting.size();
        }));
        EXPECT_EQ(client->Received(), greeting);
        client->Send(watch + "\n");
        EXPECT_TRUE(WaitUntil([&] {
            client->Pump();
            return client->Received().find("\"class\":\"WATCH\"") != std::string::npos;
        }));
        return client;
    }
    // A report of the fix's epoch.
    void Feed(const ReceiverState& state, ReceiverStateMask changes) {
        server->OnReceiverEpoch(state, ReceiverEpochReport{changes, state.fix.gpsTime});
    }
    // An epoch of a receiver that sends its channel status: the solution and the sky.
    void FeedEpoch(const ReceiverState& state) {
        Feed(state, ReceiverStateChange::kFix | ReceiverStateChange::kSky);
    }

    std::unique_ptr<GpsdServer> server;
};

bool Received(ShareTestClient& client, const std::string& expected) {
    return WaitUntil([&] {
        client.Pump();
        return client.Received().size() >= expected.size();
    }) && client.Received() == expected;
}

}  // namespace

TEST_F(GpsdServerTest, ListensOnThisMachinesGpsdPortUnlessAsked) {
    const GpsdServerSettings settings;
    EXPECT_EQ(settings.address, "127.0.0.1");
    EXPECT_EQ(settings.port, 2947);
}

TEST_F(GpsdServerTest, WatcherGetsDevicesWatchThenReportsOfEachChange) {
    Start();
    auto client = Watching("?WATCH={\"enable\":true,\"json\":true};");
    std::string expected = GpsdVersionLine() + GpsdDevicesLine(kDevice) +
                           GpsdWatchLine({true, true, false, 0, false, ""});
    ASSERT_TRUE(Received(*client, expected));

    // An epoch: the solution and the channel status.
    ReceiverState state = FullGpsdTestState();
    Feed(state, ReceiverStateChange::kFix | ReceiverStateChange::kSky);
    expected += GpsdTpvLine(state, kDevice.path) + GpsdGstLine(state, kDevice.path) +
                GpsdSkyLine(state, kDevice.path);
    Feed(state, ReceiverStateChange::kBattery);  // nothing a client is sent
    // The next epoch's solution marks the held satellites used: the channel status's SKY went already.
    state.fix.gpsTime->millisecondsOfWeek += 1000;
    Feed(state, ReceiverStateChange::kFix | ReceiverStateChange::kSky);
    expected += GpsdTpvLine(state, kDevice.path) + GpsdGstLine(state, kDevice.path);
    EXPECT_TRUE(Received(*client, expected)) << client->Received();

    client->Send("?POLL;\r\n");
    expected += GpsdPollLine(kServerNowMs, true, GpsdTpvLine(state, kDevice.path), GpsdGstLine(state, kDevice.path),
                             GpsdSkyLine(state, kDevice.path));
    EXPECT_TRUE(Received(*client, expected)) << client->Received();
}

TEST_F(GpsdServerTest, ClientThatDoesNotWatchGetsOnlyAnswers) {
    Start();
    ShareTestClient client(server->Port());
    ASSERT_TRUE(Received(client, GpsdVersionLine()));
    Feed(FullGpsdTestState(), ReceiverStateChange::kFix);
    client.Send("?FOO;\n?DEVICE={\"bps\":4800}\n");
    EXPECT_TRUE(Received(client, GpsdVersionLine() + GpsdErrorLine("Unrecognized request '?FOO'") +
                                     GpsdErrorLine("Device settings cannot be changed through this server")))
        << client.Received();
}

TEST_F(GpsdServerTest, ReceiverBytesAndNmeaGoToWhoWatchesThem) {
    Start();
    auto bytes = Watching("?WATCH={\"enable\":true,\"raw\":2}");
    auto nmea = Watching("?WATCH={\"enable\":true,\"nmea\":true}");
    auto json = Watching("?WATCH={\"enable\":true,\"json\":true}");
    auto hex = Watching("?WATCH={\"enable\":true,\"raw\":1}");
    const std::string hexBefore = hex->Received();
    const std::string bytesBefore = bytes->Received();
    const std::string nmeaBefore = nmea->Received();
    const std::string jsonBefore = json->Received();

    const std::string sentence = "$GPZDA,083320.12,16,12,2026,00,00*6D\r\n";
    const std::string stream = std::string("\xb5\x62\x01\x07\x00\x00", 6) + sentence.substr(0, 10);
    server->TakeStreamBytes(stream.data(), stream.size());
    const std::string rest = sentence.substr(10) + std::string("\x00\xff", 2);
    server->TakeStreamBytes(rest.data(), rest.size());

    EXPECT_TRUE(Received(*bytes, bytesBefore + stream + rest));
    EXPECT_TRUE(Received(*nmea, nmeaBefore + sentence)) << nmea->Received();
    EXPECT_TRUE(Received(*hex, hexBefore + "b56201070000\r\n" + sentence + "00ff\r\n")) << hex->Received();
    // The last client asked for neither: a report sent after shows nothing came before it.
    Feed(FullGpsdTestState(), ReceiverStateChange::kMeasurements);
    EXPECT_TRUE(Received(*json, jsonBefore + GpsdRawReporter().Lines(FullGpsdTestState(), kDevice.path)));
}

// gpsd's "raw":1 on a binary receiver: each frame in hex on a line of its own, the receiver's own
// sentences as they are, in the stream's order, whatever pieces the stream comes in.
TEST_F(GpsdServerTest, RawOneGetsEachFrameInHexAndTheSentencesAsTheyAre) {
    Start();
    auto hex = Watching("?WATCH={\"enable\":true,\"raw\":1}");
    std::string expected = hex->Received();
    const std::string frame = ZeroPvtFrame(345'600'000);
    const std::string sentence = "$GPZDA,083320.12,16,12,2026,00,00*6D\r\n";
    const std::string stream = frame + sentence + frame;
    for (size_t at = 0; at < stream.size(); at += 7) {
        const std::string piece = stream.substr(at, 7);
        server->TakeStreamBytes(piece.data(), piece.size());
    }
    std::string frameHex;
    for (const char c : frame) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        frameHex += digits;
    }
    ASSERT_EQ(frameHex.size(), frame.size() * 2);
    expected += frameHex + "\r\n" + sentence + frameHex + "\r\n";
    EXPECT_TRUE(Received(*hex, expected)) << hex->Received();
}

// DEVICE's "cycle" is the time between the receiver's solutions, once two have come.
TEST_F(GpsdServerTest, DeviceCycleIsTheReceiversSolutionInterval) {
    Start();
    ShareTestClient client(server->Port());
    ASSERT_TRUE(Received(client, GpsdVersionLine()));
    ReceiverState state = FullGpsdTestState();
    Feed(state, ReceiverStateChange::kFixTime);
    state.fix.gpsTime->millisecondsOfWeek += 200;
    Feed(state, ReceiverStateChange::kFixTime);
    client.Send("?DEVICES;\n");
    GpsdDevice measured = kDevice;
    measured.cycleS = 0.2;
    EXPECT_TRUE(Received(client, GpsdVersionLine() + GpsdDevicesLine(measured))) << client.Received();
}

TEST_F(GpsdServerTest, NmeaWatcherGetsSentencesMadeFromEachFixSaveKindsTheReceiverSends) {
    Start();
    auto nmea = Watching("?WATCH={\"enable\":true,\"nmea\":true}");
    auto json = Watching("?WATCH={\"enable\":true,\"json\":true}");
    std::string nmeaExpected = nmea->Received();
    const std::string jsonBefore = json->Received();
    ReceiverState state = FullGpsdTestState();
    FeedEpoch(state);
    nmeaExpected +=
        NmeaGgaFromState(state) + NmeaRmcFromState(state) + NmeaGsaFromState(state) + NmeaGsvFromState(state);
    ASSERT_TRUE(Received(*nmea, nmeaExpected)) << nmea->Received();

    // Once the receiver sends its own GGA and GSV, only those kinds of its own go.
    const std::string own = "$GPGGA,083321.00,5230.97648,N,01322.66225,W,4,02,0.7,34.9,M,39.4,M,,*42\r\n"
                            "$GPGSV,1,1,01,05,46,123,47*4C\r\n";
    server->TakeStreamBytes(own.data(), own.size());
    nmeaExpected += own;
    ASSERT_TRUE(Received(*nmea, nmeaExpected)) << nmea->Received();
    state.fix.utcMs = *state.fix.utcMs + 1000;
    FeedEpoch(state);
    nmeaExpected += NmeaRmcFromState(state) + NmeaGsaFromState(state);
    EXPECT_TRUE(Received(*nmea, nmeaExpected)) << nmea->Received();

    // Another port starts afresh.
    server->SetDevice(GpsdDevice{"/dev/ttyACM0", "Tessa binary", 1'797'409'000'000, 115200, 'N', std::nullopt});
    nmea->Send("?WATCH={\"device\":\"/dev/ttyACM0\"}\n");
    ASSERT_TRUE(WaitUntil([&] {
        nmea->Pump();
        return nmea->Received().find("/dev/ttyACM0", nmeaExpected.size()) != std::string::npos &&
               nmea->Received().ends_with("\r\n");
    }));
    nmeaExpected = nmea->Received();
    Feed(state, ReceiverStateChange::kFixPosition);
    EXPECT_TRUE(Received(*nmea, nmeaExpected + NmeaGgaFromState(state) + NmeaRmcFromState(state) +
                                    NmeaGsaFromState(state)))
        << nmea->Received();
    // The JSON watcher got no sentence: its next report follows its reports directly.
    EXPECT_EQ(json->Received().find('$', jsonBefore.size()), std::string::npos);
}

TEST_F(GpsdServerTest, ClientsWatchingAlikeGetTheSameBytesAndOneWatchingJsonAndNmeaGetsBoth) {
    Start();
    const std::string jsonWatch = "?WATCH={\"enable\":true,\"json\":true}";
    const std::string nmeaWatch = "?WATCH={\"enable\":true,\"nmea\":true}";
    std::vector<std::unique_ptr<ShareTestClient>> clients;
    for (const std::string& watch :
         {jsonWatch, nmeaWatch, jsonWatch, std::string("?WATCH={\"enable\":true,\"json\":true,\"nmea\":true}"),
          nmeaWatch})
        clients.push_back(Watching(watch));
    std::vector<std::string> before;
    for (const auto& client : clients) before.push_back(client->Received());

    const ReceiverState state = FullGpsdTestState();
    FeedEpoch(state);
    // The solution's reports, then the sky's.
    const std::string jsonFix = GpsdTpvLine(state, kDevice.path) + GpsdGstLine(state, kDevice.path);
    const std::string jsonSky = GpsdSkyLine(state, kDevice.path);
    const std::string nmeaFix = NmeaGgaFromState(state) + NmeaRmcFromState(state) + NmeaGsaFromState(state);
    const std::string nmeaSky = NmeaGsvFromState(state);
    const std::string json = jsonFix + jsonSky;
    const std::string nmea = nmeaFix + nmeaSky;
    const std::string expected[] = {json, nmea, json, jsonFix + nmeaFix + jsonSky + nmeaSky, nmea};
    for (size_t i = 0; i < clients.size(); ++i)
        EXPECT_TRUE(Received(*clients[i], before[i] + expected[i])) << i << ": " << clients[i]->Received();
}

TEST_F(GpsdServerTest, StalledClientIsDroppedWhileTheOthersGetEveryReport) {
    constexpr size_t kQueue = 16 * 1024;
    Start(kQueue);
    auto reader = Watching("?WATCH={\"enable\":true,\"json\":true}");
    auto stalled = Watching("?WATCH={\"enable\":true,\"json\":true}", 4096);
    std::string expected = reader->Received();
    ReceiverState state = FullGpsdTestState();
    int reports = 0;
    while (server->Snapshot().clientsDropped == 0 && reports < 100000) {
        state.fix.utcMs = *state.fix.utcMs + 100;
        Feed(state, ReceiverStateChange::kFixTime);
        expected += GpsdTpvLine(state, kDevice.path);
        ++reports;
        ASSERT_TRUE(Received(*reader, expected));
    }
    const StreamShareStatus status = server->Snapshot();
    EXPECT_EQ(status.clientsDropped, 1u);
    ASSERT_EQ(status.clients.size(), 1u);
    EXPECT_EQ(status.clients[0].peer, reader->LocalName());
    ASSERT_TRUE(WaitUntil([&] { return !stalled->Pump(); }));
    EXPECT_EQ(expected.compare(0, stalled->Received().size(), stalled->Received()), 0);
}

TEST_F(GpsdServerTest, ClientOverTheLimitIsClosedAtOnce) {
    Start();
    std::vector<std::unique_ptr<ShareTestClient>> clients;
    for (int i = 0; i < GpsdServer::kMaxClients; ++i) clients.push_back(std::make_unique<ShareTestClient>(server->Port()));
    ASSERT_TRUE(WaitUntil([&] { return server->Snapshot().clients.size() == size_t(GpsdServer::kMaxClients); }));
    ShareTestClient extra(server->Port());
    ASSERT_TRUE(WaitUntil([&] { return !extra.Pump(); }));
    EXPECT_EQ(extra.Received(), "");
    EXPECT_EQ(server->Snapshot().clientsRefused, 1u);
}

// Through the receiver model: whatever order the receiver sends its position, measurements and
// channel status in, a watcher gets each epoch's TPV, GST, SKY and RAW once, SKY with the epoch's
// time, and the first epoch too once the next begins.
TEST_F(GpsdServerTest, ThroughTheModelEachEpochsReportsGoOnce) {
    const std::vector<std::vector<std::string>> orders = {{"[PVT1B]", "[MEAS1B]", "[CHNLSTATUS1B]"},
                                                          {"[CHNLSTATUS1B]", "[PVT1B]", "[MEAS1B]"}};
    for (const auto& order : orders) {
        Start();
        auto client = Watching("?WATCH={\"enable\":true,\"json\":true};");
        GlonassChannelTable channels;
        ReceiverModel model(channels);
        model.AddStateObserver(*server);
        constexpr int kEpochs = 4;
        for (int epoch = 0; epoch < kEpochs; ++epoch) {
            const FrameHeader header{2200, uint32_t(300'000'000 + epoch * 1000), 0, 1};
            for (const std::string& name : order) {
                std::string frame;
                if (name == "[PVT1B]") {
                    frame = BuildFrame(name, header, PvtFullPayload(SamplePvtFullValues()));
                } else if (name == "[MEAS1B]") {
                    std::vector<PackedSatellite> satellites;
                    for (uint8_t prn = 1; prn <= 4; ++prn) satellites.push_back(OneSignal(prn, ExtWord(0, 0, 44)));
                    frame = BuildFrame(name, {header.week, header.towMs, 2, 1}, PackedPayload(satellites));
                } else {
                    ChnlStatusFullValues status;
                    for (uint8_t prn = 1; prn <= 4; ++prn)
                        status.satellites.push_back({prn, 0, uint16_t(prn * 30), 40, 0, {{prn, 0, 9, 0, 180, 0, 0, 0}}});
                    frame = BuildFrame(name, header, ChnlStatusFullPayload(status));
                }
                model.Take(name, 1, 0, frame.data(), int(frame.size()));
            }
        }
        // The last epoch ends with its cycle's last frame: every epoch is out.
        const auto count = [&](const std::string& kind) {
            size_t n = 0;
            for (size_t at = client->Received().find(kind); at != std::string::npos;
                 at = client->Received().find(kind, at + 1))
                ++n;
            return n;
        };
        ASSERT_TRUE(WaitUntil([&] {
            client->Pump();
            return count("\"class\":\"RAW\"") == size_t(kEpochs);
        })) << order[0] << client->Received();
        for (const char* kind : {"\"class\":\"TPV\"", "\"class\":\"GST\"", "\"class\":\"SKY\""})
            EXPECT_EQ(count(kind), size_t(kEpochs)) << kind << " with " << order[0];
        // Each SKY carries the time of its epoch's TPV, every epoch its own.
        std::vector<std::string> tpvTimes, skyTimes;
        const std::string& lines = client->Received();
        for (size_t start = 0, end = lines.find('\n'); end != std::string::npos;
             start = end + 1, end = lines.find('\n', start)) {
            const std::string line = lines.substr(start, end - start);
            const size_t time = line.find("\"time\":\"");
            if (time == std::string::npos) continue;
            const std::string value = line.substr(time + 8, line.find('"', time + 8) - time - 8);
            if (line.find("\"class\":\"TPV\"") != std::string::npos) tpvTimes.push_back(value);
            if (line.find("\"class\":\"SKY\"") != std::string::npos) skyTimes.push_back(value);
        }
        EXPECT_EQ(skyTimes, tpvTimes) << order[0];
        EXPECT_EQ(std::set<std::string>(tpvTimes.begin(), tpvTimes.end()).size(), size_t(kEpochs)) << order[0];
        model.RemoveStateObserver(*server);
        server->Stop();
    }
}
