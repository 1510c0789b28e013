// The handshake over the real configurator and serial port against the simulated receiver on a
// pseudo-terminal: real bytes on the line, the machine's seconds on a fake clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "tests/config/ConfiguratorHandshakeHost.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingWindow.h"

namespace {

constexpr int kWaitMs = 5000;

TEST(HandshakeEndToEndTest, BaudSearchFindsTheReceiverAt19200) {
    ScopedQueueRouter router;
    PtyReceiver receiver("1", 19200);
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    FakeClock clock;
    ConfiguratorHandshakeHost host(router, configurator, clock);
    host.serialChoice = {receiver.SlavePath(), "None", false, true};
    ConnectionHandshake& handshake = host.Handshake();

    handshake.AutoBaud();
    ASSERT_EQ(handshake.Mode(), LINK_COM_BAUD_SEARCH);
    // Each second: what went out at a wrong speed must have reached the receiver as noise before
    // the next tick, so every request is heard (or not) at the rate it was sent at.
    size_t noise = 0;
    size_t counted = 0;
    for (int second = 0; second < 30 && handshake.Mode() == LINK_COM_BAUD_SEARCH; ++second) {
        for (; counted < host.sent.size(); ++counted) {
            if (host.sent[counted].config.find(",19200,") == std::string::npos) {
                noise += host.sent[counted].text.size();
            }
        }
        ASSERT_TRUE(receiver.WaitForNoise(noise, kWaitMs));
        if (host.sent.back().config.find(",19200,") != std::string::npos) {
            ASSERT_TRUE(router.DrainUntil([&] { return handshake.Mode() != LINK_COM_BAUD_SEARCH; }));
            break;
        }
        router.Router().Drain();
        clock.Advance(std::chrono::seconds(1));
        if (host.TimerRunning()) handshake.OnTick();
    }
    ASSERT_EQ(handshake.Mode(), LINK_COM_PING);
    ASSERT_TRUE(router.DrainUntil([&] { return handshake.IsConnected(); }));

    std::vector<std::string> sequence;
    for (const ConfiguratorHandshakeHost::SentCommand& command : host.sent) {
        sequence.push_back(command.text + command.config);
    }
    const std::string port = receiver.SlavePath();
    std::vector<std::string> expected;
    for (const char* rate : {"57600", "115200", "1200", "2400", "4800", "9600"}) {
        for (int i = 0; i < 3; ++i) expected.push_back("[VERSION]\r\n" + port + "," + rate + ",N,ZEPH,0,1");
    }
    expected.push_back("[VERSION]\r\n" + port + ",19200,N,ZEPH,0,1");
    expected.push_back("[PING]\r\n" + port + ",19200,N,ZEPH,0,1");
    EXPECT_EQ(sequence, expected);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"connected", "when connected: close dialog"}));
    EXPECT_EQ(host.receiverPort.portName, port);
    EXPECT_EQ(host.receiverPort.baudRate, 19200);
    EXPECT_TRUE(configurator.IsConnectedPort(port));
    // The receiver heard exactly the requests made at its speed.
    EXPECT_EQ(receiver.Protocol().Lines(), (std::vector<std::string>{"[VERSION]\r\n", "[PING]\r\n"}));

    handshake.Disconnect();
    EXPECT_FALSE(configurator.IsSerialInputOpen(CQZTFlexIOConfigurator::kReceiverChannel));
}

}  // namespace
