// The receiver port driven through the configurator alone, against the simulated receiver.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOMessages.h"
#include "tests/support/FakeDevice.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/InputSubscriptions.h"

namespace {

// The receiver port is the configurator's receiver channel.
constexpr int kReceiverPortNumber = CQZTFlexIOConfigurator::kReceiverChannel;

class ReceiverPortIntegrationTest : public ::testing::Test {
protected:
    // Every device type but the log file comes from the real factory, so the serial input opens
    // the pseudo-terminal.
    ReceiverPortIntegrationTest()
        : configurator(router, [this](int type, FlexIOErrorLog& errorLog) -> std::unique_ptr<CQZTFlexIODevice> {
              // The real serial port; a fake stands in for the log file.
              if (type != FLEXIO_DEVICE_FILE) return CreateFlexIODevice(type, errorLog);
              // Kept as a raw pointer; the configurator owns the device and outlives every use of
              // it in a test.
              auto log = std::make_unique<FakeDevice>(errorLog);
              logDevice = log.get();
              return log;
          }) {}

    // The simulated receiver's slave path followed by the settings the channel parses.
    std::string Connection() const { return receiver.SlavePath() + ",57600,N,ZEPH,0,0"; }

    ScopedQueueRouter router;
    PtyReceiver receiver;
    FakeDevice* logDevice = nullptr;
    // Declared last so that router and receiver exist before the configurator's constructor runs
    // and it is destroyed first.
    CQZTFlexIOConfigurator configurator;
};

}  // namespace

TEST_F(ReceiverPortIntegrationTest, PingRoundTripLoggingAndClose) {
    RecordingWindow window{router};
    ASSERT_TRUE(configurator.Events().RegisterEventWindow(window.Handle()));
    ASSERT_TRUE(configurator.Channel(kReceiverPortNumber).OpenLogFile("/logs/run.dat,0,w,b,ZEPH,0"));
    ASSERT_TRUE(configurator.Channel(kReceiverPortNumber).OpenSerialInput(Connection(), true));
    const int portId = configurator.Channel(kReceiverPortNumber).GetSerialInputId();
    // The log opened first, so the serial port's opening is the second connection event.
    ASSERT_TRUE(router.DrainUntil([&] { return window.connections.size() == 2; }));
    EXPECT_EQ(window.connections[1].deviceId, portId);
    EXPECT_EQ(window.connections[1].event, FLEXIO_SERIAL_OPENED);
    EXPECT_TRUE(configurator.Port().IsConnectedPort(receiver.SlavePath()));

    // Without this subscription the window would not get the receiver's reply packets.
    ASSERT_TRUE(SubscribeToSerialInput(configurator, "[PING]", window.Handle(), kReceiverPortNumber));
    ASSERT_TRUE(configurator.Channel(kReceiverPortNumber).Send().Command("[PING]\r\n", kNoWindow));
    EXPECT_EQ(window.commandsSent, std::vector<std::string>{"[PING]\r\n"});
    // The command went over the pseudo-terminal, not only into the window's record.
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[PING]\r\n", 5000));
    ASSERT_TRUE(router.DrainUntil([&] { return !window.packets.empty(); }));
    EXPECT_EQ(window.packets[0].bytes, "[PING]1\r\n");
    EXPECT_EQ(window.packets[0].sourceId, portId);

    // Everything the receiver sent is in the log, packet by packet, after the logged command.
    receiver.SendBurst("PVT1B", 20);
    receiver.Send("$GPTXT,01,01,02,noise*00\r\n[OK]OUTPUT\r\n");
    ASSERT_TRUE(receiver.WaitUntilSent(5000));
    const std::string sent = receiver.SentBytes();
    std::string logged;
    // Packets() returns everything logged so far, so the text is rebuilt on each drain rather than
    // appended.
    ASSERT_TRUE(router.DrainUntil([&] {
        logged.clear();
        for (const std::string& packet : logDevice->Packets()) logged += packet;
        return logged.size() >= sent.size();
    }));
    EXPECT_EQ(logged, sent);
    // The command is the only thing written to the log; received data arrives there as packets.
    EXPECT_EQ(logDevice->writtenBytes, std::vector<std::string>{"[PING]\r\n"});

    ASSERT_TRUE(configurator.Channel(kReceiverPortNumber).CloseSerialInput());
    ASSERT_TRUE(router.DrainUntil([&] { return window.connections.size() == 3; }));
    EXPECT_EQ(window.connections[2].deviceId, portId);
    EXPECT_EQ(window.connections[2].event, FLEXIO_SERIAL_CLOSED);
    // Once the port is closed a command has nowhere to go.
    EXPECT_FALSE(configurator.Channel(kReceiverPortNumber).Send().Command("[PING]\r\n", kNoWindow));
}

// The path names no device node, so the open fails and leaves no input behind.
TEST_F(ReceiverPortIntegrationTest, OpeningAMissingPortFails) {
    EXPECT_FALSE(configurator.Channel(kReceiverPortNumber)
                     .OpenSerialInput("/dev/tessaview-no-such-port,57600,N,ZEPH,0,0", true));
    EXPECT_FALSE(configurator.Channel(kReceiverPortNumber).IsSerialInputOpen());
}
