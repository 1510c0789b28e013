// The connection session over the real configurator and serial port against the simulated
// receiver on a pseudo-terminal: real bytes on the line, the machine's seconds on a fake clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/ConnectionSession.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/ForwardingReceiverLink.h"
#include "model/ReceiverModelFeed.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"

namespace {

constexpr int kWaitMs = 5000;

// The configurator as the session's link, recording each command sent on the receiver's port
// with the rate the port had then.
class RateRecordingLink final : public ForwardingReceiverLink {
  public:
    RateRecordingLink(ReceiverLink& link, const ReceiverPortSettings& port)
        : ForwardingReceiverLink(link), port_(port) {}

    bool SendCommand(const std::string& text, WindowHandle sender) override {
        sent.push_back({text, port_.baudRate});
        return ForwardingReceiverLink::SendCommand(text, sender);
    }

    struct Sent {
        std::string text;
        int baud;
    };
    std::vector<Sent> sent;

  private:
    const ReceiverPortSettings& port_;
};

// Records what the session shows.
struct ShownWords : ConnectionSessionObserver {
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override {
        if (change == ConnectionChange::kPhase && state.phase == ConnectionPhase::kConnected)
            shown.push_back("connected");
        if (change == ConnectionChange::kPhase && state.phase == ConnectionPhase::kDisconnected)
            shown.push_back("disconnected");
        if (change == ConnectionChange::kLinkMade) shown.push_back("when connected: close dialog");
        if (change == ConnectionChange::kConnectFailed) shown.push_back("failure");
    }
    std::vector<std::string> shown;
};

TEST(HandshakeEndToEndTest, BaudSearchFindsTheReceiverAt19200) {
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    PtyReceiver receiver("1", 19200);
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    FakeClock clock;
    FakeRepeatingTimer timer;
    ReceiverPortSettings receiverPort;
    RateRecordingLink link(configurator.Link(), receiverPort);
    TestReceiverModel model;
    const ReceiverWindowServices services{router, link, configurator.Events(), prompter, model};
    ReceiverModelFeed feed(services, model);
    ConnectionSession session(services, configurator.Port(), timer, clock, receiverPort);
    ShownWords observer;
    session.AddObserver(&observer);
    session.SetSerialPort({receiver.SlavePath(), "None", false, true});
    const ConnectionHandshake& handshake = session.Handshake();

    session.AutoBaud();
    ASSERT_EQ(handshake.Mode(), LINK_COM_BAUD_SEARCH);
    // Each second: what went out at a wrong speed must have reached the receiver as noise before
    // the next tick, so every request is heard (or not) at the rate it was sent at.
    size_t noise = 0;
    size_t counted = 0;
    for (int second = 0; second < 30 && handshake.Mode() == LINK_COM_BAUD_SEARCH; ++second) {
        for (; counted < link.sent.size(); ++counted) {
            if (link.sent[counted].baud != 19200) noise += link.sent[counted].text.size();
        }
        ASSERT_TRUE(receiver.WaitForNoise(noise, kWaitMs));
        if (link.sent.back().baud == 19200) {
            ASSERT_TRUE(router.DrainUntil([&] { return handshake.Mode() != LINK_COM_BAUD_SEARCH; }));
            break;
        }
        router.Router().Drain();
        clock.Advance(std::chrono::seconds(1));
        timer.Fire();
    }
    ASSERT_EQ(handshake.Mode(), LINK_COM_PING);
    ASSERT_TRUE(router.DrainUntil([&] { return handshake.IsConnected(); }));

    std::vector<std::string> sequence;
    for (const RateRecordingLink::Sent& command : link.sent)
        sequence.push_back(command.text + std::to_string(command.baud));
    std::vector<std::string> expected;
    for (const char* rate : {"57600", "115200", "1200", "2400", "4800", "9600"}) {
        for (int i = 0; i < 3; ++i) expected.push_back(std::string("[VERSION]\r\n") + rate);
    }
    expected.push_back("[VERSION]\r\n19200");
    expected.push_back("[PING]\r\n19200");
    EXPECT_EQ(sequence, expected);
    EXPECT_EQ(observer.shown, (std::vector<std::string>{"connected", "when connected: close dialog"}));
    const std::string port = receiver.SlavePath();
    EXPECT_EQ(receiverPort.portName, port);
    EXPECT_EQ(receiverPort.baudRate, 19200);
    EXPECT_TRUE(configurator.Port().IsConnectedPort(port));
    // The receiver heard exactly the requests made at its speed.
    EXPECT_EQ(receiver.Protocol().Lines(), (std::vector<std::string>{"[VERSION]\r\n", "[PING]\r\n"}));

    session.Disconnect();
    EXPECT_FALSE(configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel).IsSerialInputOpen());
    session.RemoveObserver(&observer);
}

}  // namespace
