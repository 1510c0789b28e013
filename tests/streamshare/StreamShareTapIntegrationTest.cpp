// The sharing server fed by the I/O layer's tap, against the simulated receiver on a
// pseudo-terminal, with a log file written beside it: the clients get exactly the bytes the log
// does, across a reconnect of the port; RTKLIB's str2str as a client gets them too.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "streamshare/StreamShareServer.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr int kChannel = CQZTFlexIOConfigurator::kReceiverChannel;

class StreamShareTapIntegrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start({}, {}, &error)) << error;
    }
    void TearDown() override {
        configurator.Tap().Detach(server);
        server.Stop();
    }

    std::string PortConfig() const { return receiver.SlavePath() + ",57600,N,ZEPH,0,0"; }
    // What the receiver says in one go: binary frames, NMEA and replies.
    void SendMixedStream() {
        receiver.SendBurst("PVT1B", 30);
        receiver.Send("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n[OK]OUTPUT\r\n");
        receiver.SendBurst("MEAS1B", 5);
        ASSERT_TRUE(receiver.WaitUntilSent(kHangGuardMs));
    }

    ScopedQueueRouter router;
    PtyReceiver receiver;
    TempDirectory folder;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    StreamShareServer server;
};

}  // namespace

TEST_F(StreamShareTapIntegrationTest, ClientsGetWhatTheLogGetsAcrossAReconnect) {
    ShareTestClient client(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return server.Snapshot().clients.size() == 1; }));
    // Attached before the port opens: the tap follows the port that opens next.
    ASSERT_TRUE(configurator.Tap().Attach(server));
    const std::string logPath = folder.PathOf("run.dat");
    ASSERT_TRUE(configurator.Channel(kChannel).OpenLogFile(logPath + ",0,w,b,ZEPH,0"));
    ASSERT_TRUE(configurator.Channel(kChannel).OpenSerialInput(PortConfig(), true));
    const int firstId = configurator.Channel(kChannel).GetSerialInputId();

    SendMixedStream();
    const size_t firstPart = receiver.SentBytes().size();
    ASSERT_TRUE(WaitUntil([&] { return client.Pump() && client.Received().size() >= firstPart; }));

    // The port closes and opens again under a new id: the share follows with no call of its own.
    ASSERT_TRUE(configurator.Channel(kChannel).CloseSerialInput());
    ASSERT_TRUE(configurator.Channel(kChannel).OpenSerialInput(PortConfig(), true));
    ASSERT_NE(configurator.Channel(kChannel).GetSerialInputId(), firstId);
    SendMixedStream();
    const std::string sent = receiver.SentBytes();
    ASSERT_GT(sent.size(), firstPart);
    ASSERT_TRUE(WaitUntil([&] { return client.Pump() && client.Received().size() >= sent.size(); }));
    EXPECT_TRUE(client.Received() == sent);

    ASSERT_TRUE(configurator.Channel(kChannel).CloseSerialInput());
    ASSERT_TRUE(configurator.Channel(kChannel).CloseLogFile());
    EXPECT_TRUE(ReadFileBytes(logPath) == client.Received()) << "the share and the log differ";
}

TEST_F(StreamShareTapIntegrationTest, TapAttachedToAnOpenPortTakesItsStream) {
    const std::string logPath = folder.PathOf("run.dat");
    ASSERT_TRUE(configurator.Channel(kChannel).OpenLogFile(logPath + ",0,w,b,ZEPH,0"));
    ASSERT_TRUE(configurator.Channel(kChannel).OpenSerialInput(PortConfig(), true));
    ASSERT_TRUE(configurator.Tap().Attach(server));
    ShareTestClient client(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return server.Snapshot().clients.size() == 1; }));
    SendMixedStream();
    const std::string sent = receiver.SentBytes();
    ASSERT_TRUE(WaitUntil([&] { return client.Pump() && client.Received().size() >= sent.size(); }));
    EXPECT_TRUE(client.Received() == sent);

    // Detached, nothing more reaches the server, though the log goes on.
    configurator.Tap().Detach(server);
    receiver.Send("[OK]OUTPUT\r\n");
    const size_t total = receiver.SentBytes().size();
    ASSERT_TRUE(WaitUntil([&] {
        std::error_code error;
        return std::filesystem::file_size(logPath, error) >= total && !error;
    }));
    EXPECT_EQ(server.Snapshot().bytesSent, sent.size());
    client.Pump();
    EXPECT_TRUE(client.Received() == sent);
}

TEST_F(StreamShareTapIntegrationTest, Str2strAsAClientWritesTheStreamByteForByte) {
    const std::string out = folder.PathOf("str2str.out");
    RunningChildProcess str2str(
        {"str2str", "-in", "tcpcli://127.0.0.1:" + std::to_string(server.Port()), "-out", "file://" + out});
    if (!str2str.Started())
        GTEST_SKIP() << "str2str (Debian package rtklib) is not installed: " << str2str.Error();
    ASSERT_TRUE(WaitUntil([&] { return server.Snapshot().clients.size() == 1; }));
    ASSERT_TRUE(configurator.Tap().Attach(server));
    ASSERT_TRUE(configurator.Channel(kChannel).OpenSerialInput(PortConfig(), true));
    SendMixedStream();
    const std::string sent = receiver.SentBytes();
    ASSERT_TRUE(WaitUntil([&] {
        std::error_code error;
        return std::filesystem::file_size(out, error) >= sent.size() && !error;
    })) << "str2str wrote "
        << server.Snapshot().bytesSent << " bytes sent of " << sent.size();
    str2str.Signal(SIGINT);
    str2str.Wait(kHangGuardMs);
    EXPECT_TRUE(ReadFileBytes(out) == sent) << "str2str's file differs from what the receiver sent";
}
