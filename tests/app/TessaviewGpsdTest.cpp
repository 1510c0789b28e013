// The program's gpsd server on its real sessions and a simulated receiver: the device follows the
// link through a disconnect and a reconnect, the receiver's solutions reach a watcher as TPVs and
// its bytes as they are, and the program's close of its servers stops it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/TessaviewServices.h"
#include "app/TessaviewSessions.h"
#include "connection/BaudRates.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimStandardOutputs.h"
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

TEST_F(TessaviewGpsdTest, TheProgramsCloseOfItsServersStopsIt) {
    StartServer();
    const int port = sessions.Gpsd().Port();
    sessions.StopSharing();
    EXPECT_FALSE(sessions.Gpsd().IsRunning());
    EXPECT_FALSE(ShareTestClient(port).Connected());
}
