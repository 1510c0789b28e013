#include "flexio/CQZTFlexIOConfigurator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOMessages.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/InputSubscriptions.h"

namespace {

using Events = std::vector<std::pair<int, int>>;

class CQZTFlexIOConfiguratorTest : public ::testing::Test {
protected:
    CQZTFlexIOConfiguratorTest()
        : configurator(std::make_unique<CQZTFlexIOConfigurator>(router, [this](int type, FlexIOErrorLog& errorLog) -> std::unique_ptr<CQZTFlexIODevice> {
              auto device = std::make_unique<FakeDevice>(errorLog, nextBehaviour);
              devices.push_back(device.get());
              types.push_back(type);
              return device;
          })) {
        configurator->Events().RegisterEventWindow(events.Handle());
    }

    Events ConnectionEvents() {
        router.Router().Drain();
        Events seen;
        for (const auto& c : events.connections) seen.emplace_back(c.deviceId, c.event);
        return seen;
    }

    static constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;
    ScopedQueueRouter router;
    RecordingWindow events{router};
    FakeDevice::Behaviour nextBehaviour;
    std::vector<FakeDevice*> devices;
    std::vector<int> types;
    std::unique_ptr<CQZTFlexIOConfigurator> configurator;
};

const char kConfiguratorSerial[] = "/dev/ttyUSB0,57600,N,ZEPH,0,0";

}  // namespace

TEST_F(CQZTFlexIOConfiguratorTest, ReopeningThePortClosesTheOldOneFirst) {
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kConfiguratorSerial, true));
    const int first = configurator->Channel(kPort).GetSerialInputId();
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput("/dev/ttyUSB1,57600,N,ZEPH,0,0", false));
    const int second = configurator->Channel(kPort).GetSerialInputId();
    EXPECT_GT(second, first);
    EXPECT_EQ(ConnectionEvents(), (Events{{first, FLEXIO_SERIAL_OPENED},
                                          {first, FLEXIO_SERIAL_CLOSED},
                                          {second, FLEXIO_SERIAL_OPENED}}));
    EXPECT_EQ(types, (std::vector<int>{FLEXIO_DEVICE_COMPORT, FLEXIO_DEVICE_POLLINGPORT}));
    EXPECT_TRUE(configurator->Port().IsConnectedPort("/dev/ttyUSB1"));
    EXPECT_FALSE(configurator->Port().IsConnectedPort("/dev/ttyusb1"));
    EXPECT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    EXPECT_FALSE(configurator->Port().IsConnectedPort("/dev/ttyUSB1"));
}

TEST_F(CQZTFlexIOConfiguratorTest, ClosingAClosedPortSucceedsQuietly) {
    EXPECT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    EXPECT_TRUE(ConnectionEvents().empty());
}

TEST_F(CQZTFlexIOConfiguratorTest, FailedOpenLeavesNoPortBehind) {
    nextBehaviour.openResult = DEVICE_ERROR;
    const int before = configurator->ErrorLog().GetCount(188);
    EXPECT_FALSE(configurator->Channel(kPort).OpenSerialInput(kConfiguratorSerial, true));
    EXPECT_EQ(configurator->ErrorLog().GetCount(188), before + 1);
    EXPECT_FALSE(configurator->Channel(kPort).IsSerialInputOpen());
    EXPECT_FALSE(configurator->Port().IsConnectedPort("/dev/ttyUSB0"));
    EXPECT_TRUE(ConnectionEvents().empty());
}

TEST_F(CQZTFlexIOConfiguratorTest, ReconfigureReportsWhetherThePortTookIt) {
    EXPECT_FALSE(configurator->Channel(kPort).ReconfigureSerialInput(kConfiguratorSerial)) << "no port open";
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kConfiguratorSerial, true));
    EXPECT_TRUE(configurator->Channel(kPort).ReconfigureSerialInput("/dev/ttyUSB0,115200,N,ZEPH,0,0"));
    EXPECT_TRUE(devices.back()->reconfigured);
    devices.back()->SetBehaviour({DEVICE_BAD_CONFIG, DEVICE_OPEN, 0});
    EXPECT_FALSE(configurator->Channel(kPort).ReconfigureSerialInput("/dev/ttyUSB0,9x,N,XYZ,0,0"));
    EXPECT_TRUE(configurator->Channel(kPort).IsSerialInputOpen());
}

TEST_F(CQZTFlexIOConfiguratorTest, RoleHelpersOnAClosedRoleDoNothing) {
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kConfiguratorSerial, true));
    RecordingWindow window{router};
    EXPECT_TRUE(SubscribeToSerialInput(*configurator, "[PVT1B]", window.Handle(), kPort));
    EXPECT_FALSE(SubscribeToPlaybackFile(*configurator, "[PVT1B]", window.Handle()));
    EXPECT_FALSE(UnsubscribeFromPlaybackFile(*configurator, "[PVT1B]", window.Handle()));
    EXPECT_FALSE(SubscribeToEthernetInput(*configurator, "[PVT1B]", window.Handle()));

    // A playback opened and closed while connected leaves the port's subscriptions alone.
    ASSERT_TRUE(configurator->Playback().OpenPlaybackFile("/logs/a.dat,0,r,b,ZEPH,0"));
    EXPECT_TRUE(SubscribeToPlaybackFile(*configurator, "[PVT1B]", window.Handle()));
    EXPECT_TRUE(configurator->Playback().ClosePlaybackFile());
    EXPECT_FALSE(UnsubscribeFromPlaybackFile(*configurator, "[PVT1B]", window.Handle()));

    devices.front()->Emit("[PVT1B]x\r\n", PACKET_ZEPH);
    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() == 1; }));
    EXPECT_EQ(window.packets[0].sourceId, configurator->Channel(kPort).GetSerialInputId());
}

TEST_F(CQZTFlexIOConfiguratorTest, SendCommandLogsFirstThenSendsAndTellsTheEventWindows) {
    ASSERT_TRUE(configurator->Channel(kPort).OpenLogFile("/logs/run.dat,0,w,b,ZEPH,0"));
    FakeDevice* log = devices.back();
    EXPECT_FALSE(configurator->Channel(kPort).Send().Command("[PING]\r\n", kNoWindow)) << "no port open";
    EXPECT_EQ(log->writtenBytes, std::vector<std::string>{"[PING]\r\n"}) << "the log still got the text";
    router.Router().Drain();
    EXPECT_TRUE(events.commandsSent.empty());

    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kConfiguratorSerial, true));
    FakeDevice* port = devices.back();
    EXPECT_TRUE(configurator->Channel(kPort).Send().Command("[VERSION]\r\n", kNoWindow));
    EXPECT_EQ(port->Packets(), std::vector<std::string>{"[VERSION]\r\n"});
    EXPECT_EQ(events.commandsSent, std::vector<std::string>{"[VERSION]\r\n"});

    const std::string longCommand(2500, 'x');
    EXPECT_TRUE(configurator->Channel(kPort).Send().Command(longCommand, kNoWindow));
    const auto packets = port->Packets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[1] + packets[2], longCommand) << "never cut";
}

// Corrections passed on to the receiver are no command of the user's: the log and the
// communication pane never see them, and a frame reaches the port in one piece.
TEST_F(CQZTFlexIOConfiguratorTest, PassThroughWritesThePortOnlyAndTellsNoOne) {
    const std::string frame("\xD3\x00\x03\x41\x00\x00\x12\x34\x56", 9);
    EXPECT_FALSE(configurator->Channel(kPort).PassThrough(frame.data(), int(frame.size())))
        << "no input open";
    ASSERT_TRUE(configurator->Channel(kPort).OpenLogFile("/logs/run.dat,0,w,b,ZEPH,0"));
    FakeDevice* log = devices.back();
    ASSERT_TRUE(configurator->Ethernet().Open("127.0.0.1,5017,TCP"));
    FakeDevice* network = devices.back();
    EXPECT_TRUE(configurator->Channel(kPort).PassThrough(frame.data(), int(frame.size())))
        << "the network input takes it";
    EXPECT_EQ(network->Packets(), std::vector<std::string>{frame});

    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kConfiguratorSerial, true));
    FakeDevice* port = devices.back();
    EXPECT_TRUE(configurator->Channel(kPort).PassThrough(frame.data(), int(frame.size())));
    EXPECT_EQ(port->Packets(), std::vector<std::string>{frame}) << "the port first, when open";
    EXPECT_EQ(network->Packets().size(), 1u);
    EXPECT_FALSE(configurator->Channel(kPort).PassThrough(nullptr, 4));

    router.Router().Drain();
    EXPECT_TRUE(events.commandsSent.empty());
    EXPECT_TRUE(log->writtenBytes.empty());
}

TEST_F(CQZTFlexIOConfiguratorTest, LogFileOfTheReceiverChannelLogsEveryInput) {
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kConfiguratorSerial, true));
    FakeDevice* port = devices.back();
    ASSERT_TRUE(configurator->Channel(kPort).OpenLogFile("/logs/run.dat,0,w,b,ZEPH,0"));
    FakeDevice* log = devices.back();
    EXPECT_EQ(log->GetLinkedInputId(), -1);
    EXPECT_FALSE(configurator->Channel(1).OpenLogFile("/logs/other.dat,0,w,b,ZEPH,0"))
        << "channel 1 has no port";
    EXPECT_FALSE(configurator->Channel(4).OpenLogFile("/logs/other.dat,0,w,b,ZEPH,0"));

    RecordingWindow window{router};
    SubscribeToSerialInput(*configurator, "ALL", window.Handle(), kPort);
    port->Emit("[OK]PING\r\n", PACKET_ZEPH);
    port->Emit("[OK]AGAIN\r\n", PACKET_ZEPH);
    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() == 2; }));
    EXPECT_EQ(log->Packets(), (std::vector<std::string>{"[OK]PING\r\n", "[OK]AGAIN\r\n"}));

    EXPECT_TRUE(configurator->Channel(kPort).CloseLogFile());
    EXPECT_TRUE(configurator->Channel(kPort).CloseLogFile()) << "closing a closed log is fine";
    EXPECT_TRUE(configurator->Channel(kPort).WriteTextToLogFile("text")) << "no log counts as written";
    EXPECT_FALSE(configurator->Channel(kPort).WriteBytesToLogFile("bytes", 5));
}

TEST_F(CQZTFlexIOConfiguratorTest, TheReceiversLogFollowsANetworkReceiverOpenedAgain) {
    ASSERT_TRUE(configurator->Ethernet().Open("127.0.0.1,5017,TCP"));
    // The device goes with its close: its id is what stays.
    const int firstId = devices.back()->GetId();
    ASSERT_TRUE(configurator->Channel(kPort).OpenLogFile("/logs/run.dat,0,w,b,ZEPH,0"));
    FakeDevice* log = devices.back();
    EXPECT_EQ(log->GetLinkedInputId(), firstId);
    // The receiver went away and came back: a new input, while the log stays open.
    ASSERT_TRUE(configurator->Ethernet().Close());
    ASSERT_TRUE(configurator->Ethernet().Open("127.0.0.1,5017,TCP"));
    FakeDevice* second = devices.back();
    ASSERT_NE(second->GetId(), firstId);
    EXPECT_EQ(log->GetLinkedInputId(), second->GetId());

    RecordingWindow window{router};
    SubscribeToEthernetInput(*configurator, "ALL", window.Handle());
    second->Emit("[OK]PING\r\n", PACKET_ZEPH);
    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() == 1; }));
    EXPECT_EQ(log->Packets(), std::vector<std::string>{"[OK]PING\r\n"});
}

TEST_F(CQZTFlexIOConfiguratorTest, ReconfigureLogFileFailsWhenTheNewFileDoesNotOpen) {
    ASSERT_TRUE(configurator->Channel(kPort).OpenLogFile("/logs/run.dat,0,w,b,ZEPH,0"));
    EXPECT_TRUE(configurator->Channel(kPort).ReconfigureLogFile("/logs/next.dat,0,w,b,ZEPH,0"));
    devices.back()->SetBehaviour({DEVICE_CONFIGURED, DEVICE_ERROR, 0});
    EXPECT_FALSE(configurator->Channel(kPort).ReconfigureLogFile("/full/disk.dat,0,w,b,ZEPH,0"));
}

TEST_F(CQZTFlexIOConfiguratorTest, CloseEthernetWithNothingOpenLogs243) {
    const int before = configurator->ErrorLog().GetCount(243);
    EXPECT_TRUE(configurator->Ethernet().Close());
    EXPECT_EQ(configurator->ErrorLog().GetCount(243), before + 1);
}

TEST_F(CQZTFlexIOConfiguratorTest, EventWindowsAreListedOnce) {
    EXPECT_TRUE(configurator->Events().RegisterEventWindow(events.Handle()));
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kConfiguratorSerial, true));
    EXPECT_EQ(ConnectionEvents().size(), 1u);
    configurator->Events().UnregisterEventWindow(events.Handle());
    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    EXPECT_EQ(ConnectionEvents().size(), 1u);
}

TEST_F(CQZTFlexIOConfiguratorTest, ThrottleStartsAt95) {
    EXPECT_EQ(configurator->GetMessageThrottle(), 95);
    configurator->SetMessageThrottle(0);
    EXPECT_EQ(configurator->GetMessageThrottle(), 0);
}

// The role objects windows are given work on the receiver's channel and leave the others alone.
TEST_F(CQZTFlexIOConfiguratorTest, TheRoleObjectsWorkOnTheReceiversChannelOnly) {
    constexpr int kOther = 0;
    static_assert(kOther != kPort);
    ASSERT_TRUE(configurator->Channel(kOther).OpenSerialInput("/dev/ttyUSB7,57600,N,ZEPH,0,0", true));
    FakeDevice* other = devices.back();
    ASSERT_TRUE(configurator->Port().OpenSerialInput(kConfiguratorSerial, true));
    FakeDevice* receiver = devices.back();
    EXPECT_TRUE(configurator->Channel(kPort).IsSerialInputOpen());
    EXPECT_EQ(configurator->Link().GetSerialInputId(), configurator->Channel(kPort).GetSerialInputId());
    EXPECT_NE(configurator->Link().GetSerialInputId(), configurator->Channel(kOther).GetSerialInputId());

    EXPECT_TRUE(configurator->Link().SendCommand("[VERSION]\r\n", kNoWindow));
    EXPECT_EQ(receiver->Packets(), std::vector<std::string>{"[VERSION]\r\n"});
    EXPECT_TRUE(other->Packets().empty());

    ASSERT_TRUE(configurator->Log().Open("/logs/run.dat,0,w,b,ZEPH,0"));
    EXPECT_TRUE(configurator->Channel(kPort).IsLogFileOpen());
    EXPECT_FALSE(configurator->Channel(kOther).IsLogFileOpen());

    EXPECT_TRUE(configurator->Port().CloseSerialInput());
    EXPECT_FALSE(configurator->Link().IsSerialInputOpen());
    EXPECT_TRUE(configurator->Channel(kOther).IsSerialInputOpen());

    configurator->Shutdown().CloseAllDevices();
    EXPECT_FALSE(configurator->Channel(kOther).IsSerialInputOpen());
    EXPECT_FALSE(configurator->Log().IsOpen());
}
