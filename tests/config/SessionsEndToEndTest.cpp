// The program's two sessions alone, with no window at all, over the real I/O layer and serial
// port against the simulated receiver on a pseudo-terminal: connect, log, stop and disconnect.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "connection/ConnectionSession.h"
#include "logging/DiskLogFileSystem.h"
#include "logging/LoggingSession.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "model/ReceiverModelFeed.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeLocalClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/InputSubscriptions.h"

namespace {

constexpr int kReceiverPort = CQZTFlexIOConfigurator::kReceiverChannel;
constexpr int kSimWaitMs = int(kGenerousDeadline.count());
const std::string kFilePreamble =
    "[VERSION]\r\n[PRODUCTINFO]\r\n[OUTPUT]START1B,ONCE\r\n[OUTPUT]NAVCONFIG1B,ONCE\r\n";

std::string LoggedBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SessionsEndToEndTest, ConnectAndLogWithNoWindow) {
    TempDirectory folder;
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    PtyReceiver receiver;
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    LogFileDevice& log = configurator.Log();
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    FakeClock clock;
    FakeLocalClock localClock;
    FakeRepeatingTimer linkTimer;
    FakeRepeatingTimer logTimer;
    DiskLogFileSystem files;
    ReceiverPortSettings receiverPort;
    ConnectionSession connection(services, configurator.Port(), linkTimer, clock, receiverPort);
    LoggingSession logging(services, log, files, logTimer, localClock);
    RecordingWindow probe{router};

    connection.SetSerialPort({receiver.SlavePath(), "None", false, false});
    connection.Connect();
    ASSERT_TRUE(router.DrainUntil([&] { return connection.IsConnected(); }));
    EXPECT_EQ(receiverPort.portName, receiver.SlavePath());
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), "[PING]\r\n");
    ASSERT_TRUE(receiver.WaitUntilSent(kSimWaitMs));
    const size_t beforeLog = receiver.SentCount();

    ASSERT_TRUE(SubscribeToSerialInput(configurator, "ALL", probe.Handle(), kReceiverPort));
    auto deliver = [&](const std::string& bytes) {
        const size_t packets = probe.packets.size();
        receiver.Send(bytes + "[SYNC]\r\n");
        ASSERT_TRUE(receiver.WaitUntilSent(kSimWaitMs));
        ASSERT_TRUE(router.DrainUntil(
            [&] { return probe.packets.size() > packets && probe.packets.back().name == "[SYNC]"; }));
    };
    logging.Start(folder.Path(), "RUN.DAT", LogRolloverMode::kNone, 0, {false, false});
    const std::filesystem::path file = folder.Path() / "RUN.DAT";
    ASSERT_EQ(logging.CurrentFile(), file);
    ASSERT_TRUE(receiver.Protocol().WaitForReceived(8 + kFilePreamble.size(), kSimWaitMs));
    EXPECT_EQ(receiver.Protocol().ReceivedBytes(), "[PING]\r\n" + kFilePreamble);
    // The receiver's answer to the preamble names it in the model, as the base's 1033 reads it.
    ASSERT_TRUE(router.DrainUntil([&] { return model.State().identity.receiverType == "VERIDON"; }))
        << receiver.SentBytes();
    EXPECT_EQ(model.State().identity.serialNumber, "12345");
    deliver(BuildFrame("[PVT1B]", {2300, 3'600'000, 0, 1}, PvtFullPayload(SamplePvtFullValues())));

    logging.Stop();
    while (logTimer.Fire() && logging.IsRunning()) {
    }
    EXPECT_FALSE(logging.IsRunning());
    EXPECT_FALSE(log.IsOpen());
    connection.Disconnect();
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(configurator.Channel(kReceiverPort).IsSerialInputOpen());

    // Everything the receiver sent from the start of the run, its replies included, in order.
    EXPECT_EQ(LoggedBytes(file), receiver.SentBytes().substr(beforeLog));
}

}  // namespace
