// The program's gpsd server on its real sessions and a simulated receiver: the device follows the
// link through a disconnect and a reconnect, the receiver's solutions reach a watcher as TPVs and
// its bytes as they are, and the program's close of its servers stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TessaviewServices.h"
#include "app/TessaviewSessions.h"
#include "connection/BaudRates.h"
#include "base/BasePosition.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimFullSky.h"
#include "tests/sim/SimIdentityCommands.h"
#include "tests/sim/SimStandardOutputs.h"
#include "tests/sim/SocketReceiver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ShareTestClient.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

constexpr int kBaud = 115200;

// The number that follows key in text; NaN without the key.
double NumberAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + key.size(), nullptr);
}

class TessaviewGpsdTest : public ::testing::Test {
  protected:
    ~TessaviewGpsdTest() override {
        sessions.Disconnect();
        sessions.StopSharing();
        services.Io().Channel(CQZTFlexIOConfigurator::kReceiverChannel).CloseSerialInput();
        PumpEvents();
    }

    void StartServer() {
        std::string error;
        ASSERT_TRUE(sessions.Gpsd().Start({"127.0.0.1", 0}, &error)) << error;
        ASSERT_GT(sessions.Gpsd().Port(), 0);
    }
    void Connect() {
        ConnectionSession& connection = sessions.Connection();
        connection.SelectLinkKind(LINK_COM);
        connection.SetSerialPort(SerialPortChoice{receiver.SlavePath(), "None", false, false});
        connection.SetBaudIndex(BaudIndexOf(kBaud));
        connection.Connect();
        ASSERT_TRUE(PumpUntil([&] { return connection.IsConnected(); }));
    }
    void Disconnect() {
        sessions.Disconnect();
        ASSERT_TRUE(PumpUntil([&] { return !sessions.Connection().IsConnected(); }));
    }
    // A client that has its greeting, then the answer to request, a line that names answerClass.
    std::unique_ptr<ShareTestClient> Client(const std::string& request, const std::string& answerClass) {
        auto client = std::make_unique<ShareTestClient>(sessions.Gpsd().Port());
        EXPECT_TRUE(PumpUntil([&] {
            client->Pump();
            return client->Received().find("\"class\":\"VERSION\"") != std::string::npos;
        }));
        client->Send(request + "\n");
        EXPECT_TRUE(PumpUntil([&] {
            client->Pump();
            return client->Received().find("\"class\":\"" + answerClass + "\"") != std::string::npos;
        })) << client->Received();
        return client;
    }
    std::string Devices() { return Client("?DEVICES;", "DEVICES")->Received(); }

    ScriptedPrompter prompter;
    TessaviewServices services{prompter};
    TessaviewSessions sessions{services.Windows(), services.Io().Port(), services.LogFile(),
                               services.Io().Playback(), services.Io().Tap()};
    PtyReceiver receiver;
};

}  // namespace

TEST_F(TessaviewGpsdTest, TheDeviceIsTheOpenPortAndFollowsADisconnectAndAReconnect) {
    StartServer();
    EXPECT_NE(Devices().find("\"devices\":[]"), std::string::npos) << "no device before the connect";
    Connect();
    const std::string device = "\"path\":\"" + receiver.SlavePath() + "\"";
    std::string devices = Devices();
    EXPECT_NE(devices.find(device), std::string::npos) << devices;
    EXPECT_NE(devices.find("\"bps\":" + std::to_string(kBaud)), std::string::npos) << devices;
    EXPECT_NE(devices.find("\"activated\":\""), std::string::npos) << devices;

    Disconnect();
    EXPECT_TRUE(sessions.Gpsd().IsRunning()) << "the server keeps listening while the receiver is away";
    devices = Devices();
    EXPECT_NE(devices.find("\"devices\":[]"), std::string::npos) << devices;

    Connect();
    devices = Devices();
    EXPECT_NE(devices.find(device), std::string::npos) << devices;
}

// The server and the base each ask the receiver for what they need, once per link and only while
// they need it: the almanac while the server runs without the leap seconds, the product, version
// and ephemerides once the base has a position; a link opened again asks again for what is still
// missing, and for the ephemerides.
TEST_F(TessaviewGpsdTest, TheServerAndTheBaseAskTheReceiverOncePerLinkWhileTheyNeedIt) {
    AnswerVersionsByComponent(receiver.Protocol());
    const auto asked = [&](const std::string& command) {
        const std::vector<std::string> lines = receiver.Protocol().Lines();
        return size_t(std::count(lines.begin(), lines.end(), command));
    };
    const std::string almanac = TessaviewGpsd::kAlmanacRequest;
    const std::string product = TessaviewBaseStation::kProductRequest;
    const std::string version = TessaviewBaseStation::kVersionRequest;
    const std::string ephemerides = TessaviewBaseStation::kEphemerisRequest;

    Connect();
    StartServer();
    ASSERT_TRUE(PumpUntil([&] { return asked(almanac) == 1; }));
    // Sent at the connect, had the base asked without a position, it would be here before.
    EXPECT_EQ(asked(product), 0u);
    EXPECT_EQ(asked(ephemerides), 0u);
    ASSERT_TRUE(PumpUntil([&] { return services.Model().State().fix.leapSeconds.has_value(); }));

    const std::optional<BasePosition> position = BasePosition::FromGeodetic({46.9474, 7.4404, 560.0}, 1.5);
    ASSERT_TRUE(position);
    sessions.Base().Session().UsePosition(*position);
    ASSERT_TRUE(PumpUntil([&] {
        const ReceiverIdentity& identity = services.Model().State().identity;
        return !identity.receiverType.empty() && !identity.NavigationFirmware().empty() &&
               services.Model().State().ephemerides.gps.count(1) == 1;
    }));
    // The base's further changes (the replies, its position again) ask nothing more on this link.
    sessions.Base().Session().UsePosition(*position);
    EXPECT_EQ(asked(product), 1u);
    EXPECT_EQ(asked(ephemerides), 1u);
    const size_t versionsAsked = asked(version);  // the handshake may ask too

    Disconnect();
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return asked(ephemerides) == 2; }));
    // What the receiver told already is not asked again.
    EXPECT_EQ(asked(almanac), 1u);
    EXPECT_EQ(asked(product), 1u);
    EXPECT_LE(asked(version), versionsAsked + 1);
}

TEST_F(TessaviewGpsdTest, TheDeviceOfANetworkLinkIsItsAddressAfterItsProtocol) {
    StartServer();
    const struct {
        SocketReceiver::Transport transport;
        const char* scheme;
    } cases[] = {{SocketReceiver::Transport::kTcp, "tcp://"}, {SocketReceiver::Transport::kUdp, "udp://"}};
    for (const auto& c : cases) {
        SocketReceiver network(c.transport, "ETH2");
        ConnectionSession& connection = sessions.Connection();
        connection.SelectLinkKind(LINK_ETHERNET);
        connection.SetNetwork(
            {"127.0.0.1", std::to_string(network.Port()), c.transport == SocketReceiver::Transport::kUdp});
        connection.Connect();
        ASSERT_TRUE(PumpUntil([&] { return connection.IsConnected(); })) << c.scheme;
        const std::string devices = Devices();
        const std::string path = std::string(c.scheme) + "127.0.0.1:" + std::to_string(network.Port());
        EXPECT_NE(devices.find("\"path\":\"" + path + "\""), std::string::npos) << devices;
        EXPECT_EQ(devices.find("\"bps\""), std::string::npos) << devices;
        Disconnect();
    }
}

TEST_F(TessaviewGpsdTest, AWatcherGetsTheReceiversSolutionsAndItsBytes) {
    StartServer();
    Connect();
    auto json = Client("?WATCH={\"enable\":true,\"json\":true};", "WATCH");
    auto raw = Client("?WATCH={\"enable\":true,\"raw\":2};", "WATCH");
    const std::string sentence = SimulatedReceiverProtocol::NmeaSentence("GPTXT,01,01,02,gpsd watch");
    ASSERT_TRUE(PumpUntil([&] {
        // Again until both have it: the model's state, and the tap's bytes.
        receiver.SendBurst("PVT1B", 1);
        receiver.Send(sentence);
        json->Pump();
        raw->Pump();
        return json->Received().find("\"class\":\"TPV\"") != std::string::npos &&
               raw->Received().find(sentence) != std::string::npos;
    })) << json->Received();
    const std::string tpv = json->Received().substr(json->Received().find("\"class\":\"TPV\""));
    const PvtFullValues fix = SimRestingFix();
    EXPECT_NEAR(NumberAfter(tpv, "\"lat\":"), fix.lat, 1e-9) << tpv;
    EXPECT_NEAR(NumberAfter(tpv, "\"lon\":"), fix.lon, 1e-9) << tpv;
    EXPECT_NE(tpv.find("\"device\":\"" + receiver.SlavePath() + "\""), std::string::npos) << tpv;
}

// The JSON object of a line's array that holds key; empty without one.
std::string ObjectWith(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    const size_t open = line.rfind('{', at);
    return line.substr(open, line.find('}', at) - open + 1);
}

// The last whole line of text that starts with prefix; empty without one.
std::string LastLineStarting(const std::string& text, const std::string& prefix) {
    std::string last;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const size_t end = text.find('\n', at);
        if ((at == 0 || text[at - 1] == '\n') && end != std::string::npos) last = text.substr(at, end - at);
    }
    return last;
}

TEST_F(TessaviewGpsdTest, TheReceiversTrackingAndMeasurementsReachAWatcherAsSkyAndRaw) {
    UseFullSky(receiver.Protocol());
    StartServer();
    Connect();
    auto json = Client("?WATCH={\"enable\":true,\"json\":true};", "WATCH");
    std::string sky, raw;
    ASSERT_TRUE(PumpUntil([&] {
        // The simulator's solution names GPS 2, 17 and 19 as used; its channels track them, nine
        // more GPS satellites and eight GLONASS slots.
        receiver.SendBurst("PVT1B", 1);
        receiver.SendBurst("CHNLSTATUS1B", 1);
        receiver.SendBurst("MEAS1B", 1);
        json->Pump();
        sky = LastLineStarting(json->Received(), "{\"class\":\"SKY\"");
        raw = LastLineStarting(json->Received(), "{\"class\":\"RAW\"");
        return sky.find("\"satellites\":[{") != std::string::npos && !raw.empty();
    })) << json->Received();
    for (const char* gps : {"\"PRN\":2,", "\"PRN\":17,", "\"PRN\":19,"}) {
        const std::string satellite = ObjectWith(sky, gps);
        EXPECT_NE(satellite.find("\"used\":true,\"gnssid\":0"), std::string::npos) << gps << sky;
    }
    EXPECT_NE(ObjectWith(sky, "\"PRN\":5,").find("\"used\":false"), std::string::npos) << sky;
    EXPECT_NE(sky.find("\"nSat\":20,\"uSat\":3"), std::string::npos) << sky;
    const std::string glonass = ObjectWith(sky, "\"gnssid\":6,\"svid\":8}");
    EXPECT_NE(glonass.find("\"used\":false"), std::string::npos) << sky;
    EXPECT_NE(sky.find("\"device\":\"" + receiver.SlavePath() + "\""), std::string::npos) << sky;
    // Each tracked signal's code, phase and Doppler, GPS and GLONASS.
    const std::string gps2 = ObjectWith(raw, "\"gnssid\":0,\"svid\":2,");
    EXPECT_NE(gps2.find("\"obs\":\"L1C\""), std::string::npos) << raw;
    EXPECT_FALSE(std::isnan(NumberAfter(gps2, "\"pseudorange\":"))) << raw;
    EXPECT_FALSE(std::isnan(NumberAfter(gps2, "\"carrierphase\":"))) << raw;
    EXPECT_FALSE(std::isnan(NumberAfter(gps2, "\"doppler\":"))) << raw;
    EXPECT_NE(raw.find("\"gnssid\":6,\"svid\":8,"), std::string::npos) << raw;
}

TEST_F(TessaviewGpsdTest, TheProgramsCloseOfItsServersStopsIt) {
    StartServer();
    const int port = sessions.Gpsd().Port();
    sessions.StopSharing();
    EXPECT_FALSE(sessions.Gpsd().IsRunning());
    EXPECT_FALSE(ShareTestClient(port).Connected());
}
