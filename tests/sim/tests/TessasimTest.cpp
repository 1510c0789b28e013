#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "message/Crc.h"
#include "message/GlonassChannelTable.h"
#include "tests/sim/SimBulkStore.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/sim/tests/PtyProgramSide.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

constexpr int kTessasimTimeoutMs = 5000;

struct StopCase {
    const char* what;
    std::function<void(RunningChildProcess&)> stop;
};

TEST(TessasimTest, PrintsItsPathAnswersAPingAndStops) {
    const std::vector<StopCase> cases = {
        {"SIGTERM", [](RunningChildProcess& child) { child.Signal(SIGTERM); }},
        {"SIGINT", [](RunningChildProcess& child) { child.Signal(SIGINT); }},
        {"end of input", [](RunningChildProcess& child) { child.CloseInput(); }},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunningChildProcess child({TESSASIM_BINARY, "--baud", "115200"});
        ASSERT_TRUE(child.Started()) << child.Error();
        std::string path;
        ASSERT_TRUE(child.ReadLine(&path, kTessasimTimeoutMs));
        EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
        {
            PtyProgramSide program(path, B115200);
            program.Write("[PING]\r\n");
            const std::vector<SeenPacket> packets = program.ReadUntilPacket("[PING]", kTessasimTimeoutMs);
            ASSERT_EQ(Names(packets), std::vector<std::string>{"[PING]"});
            EXPECT_EQ(packets[0].bytes, "[PING]1\r\n");
        }
        c.stop(child);
        EXPECT_EQ(child.Wait(kTessasimTimeoutMs), 0);
    }
}

// What the multi-image and geoid loaders ask of it by hand: both boards' versions, the product
// given on the command line, and the bulk store's answer to a frame it cannot take.
TEST(TessasimTest, HasTwoBoardsAProductAndAGeoidStore) {
    RunningChildProcess child({TESSASIM_BINARY, "--baud", "115200", "--product", "BRASKET,77"});
    std::string path;
    ASSERT_TRUE(child.ReadLine(&path, kTessasimTimeoutMs)) << child.Error();
    PtyProgramSide program(path, B115200);
    // Every reply to a command: a ping after it marks their end.
    const auto reply = [&](const std::string& command, const std::string& name) {
        program.Write(command + "[PING]\r\n");
        std::string bytes;
        for (const SeenPacket& packet : program.ReadUntilPacket("[PING]", kTessasimTimeoutMs))
            if (packet.name == name) bytes += packet.bytes;
        return bytes;
    };
    EXPECT_EQ(reply("[PRODUCTINFO]\r\n", "[PRODUCTINFO]"), "[PRODUCTINFO]BRASKET,77\r\n");
    EXPECT_EQ(reply("[PIOVERSION]\r\n", "[PIOVERSION]"),
              "[PIOVERSION]PIOBOOT, 1.0.2\r\n[PIOVERSION]PIOAPP, 2.3.4\r\n");
    const std::string versions = reply("[VERSION]\r\n", "[VERSION]");
    EXPECT_NE(versions.find("[VERSION]BOOT1,"), std::string::npos) << versions;
    EXPECT_NE(versions.find("[VERSION]NAV,"), std::string::npos) << versions;
    // A Setup frame of a geoid table (step 1, type 0, one frame of 4 bytes) is acknowledged.
    const std::string setup("\x0a\x00\x01\x00\x01\x00\x04\x00\x00\x00", 10);
    char trailer[8];
    std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(CalcCrc16(setup.data(), setup.size())));
    EXPECT_EQ(reply("[LOADBULKB]" + setup + trailer, "[LOADBULKB]"), SimBulkStore::ReplyFrame(0x10, 1, 0));
    child.CloseInput();
    EXPECT_EQ(child.Wait(kTessasimTimeoutMs), 0);
}

TEST(TessasimTest, StreamsTheOutputsSwitchedOnFromTheStart) {
    RunningChildProcess child({TESSASIM_BINARY, "--baud", "any", "--output", "PVT1B,0.1"});
    std::string path;
    ASSERT_TRUE(child.ReadLine(&path, kTessasimTimeoutMs)) << child.Error();
    PtyProgramSide program(path, B9600);
    const std::vector<std::string> names = Names(program.ReadUntilPacket("[PVT1B]", kTessasimTimeoutMs));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "[PVT1B]");
    child.CloseInput();
    EXPECT_EQ(child.Wait(kTessasimTimeoutMs), 0);
}

TEST(TessasimTest, AMovingFixIsACompact3DFix) {
    RunningChildProcess child({TESSASIM_BINARY, "--baud", "any", "--fix", "moving", "--output", "PVT1B,0.1"});
    std::string path;
    ASSERT_TRUE(child.ReadLine(&path, kTessasimTimeoutMs)) << child.Error();
    PtyProgramSide program(path, B9600);
    const std::vector<SeenPacket> packets = program.ReadUntilPacket("[PVT1B]", kTessasimTimeoutMs);
    ASSERT_FALSE(packets.empty());
    CZephPVT1B pvt;
    ASSERT_TRUE(pvt.Decode(packets.back().bytes.data(), int(packets.back().bytes.size())));
    EXPECT_TRUE(pvt.Is3D());
    EXPECT_NEAR(pvt.GetLatitude(), 46.948, 1e-4);
    child.CloseInput();
    EXPECT_EQ(child.Wait(kTessasimTimeoutMs), 0);
}

// The replay of real observations starts with the file's first epoch once a program has spoken.
TEST(TessasimTest, AReplayStartsAtTheFilesFirstEpochOnceTheReceiverHearsACommand) {
    RunningChildProcess child({TESSASIM_BINARY, "--baud", "any", "--replay-rinex",
                               FixtureObservationPath() + "," + FixtureNavigationPath() + ",20"});
    std::string path;
    ASSERT_TRUE(child.ReadLine(&path, kTessasimTimeoutMs)) << child.Error();
    PtyProgramSide program(path, B115200);
    program.Write("[PING]\r\n");
    const std::vector<SeenPacket> packets = program.ReadUntilPacket("[MEAS1B]", kTessasimTimeoutMs);
    ASSERT_FALSE(packets.empty());
    std::vector<std::string> names = Names(packets);
    EXPECT_EQ(std::count(names.begin(), names.end(), "[PING]"), 1);
    names.erase(std::remove(names.begin(), names.end(), "[PING]"), names.end());
    names.erase(std::remove(names.begin(), names.end(), "[EPHEM1B]"), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"[ALM1B]", "[PVT1B]", "[MEAS1B]"}));
    GlonassChannelTable channels;
    CZephMEAS1B meas(channels);
    ASSERT_TRUE(meas.Decode(packets.back().bytes.data(), int(packets.back().bytes.size())));
    // 2005-04-02 00:00:00 GPS time.
    EXPECT_EQ(meas.GetWeek(), 1316);
    EXPECT_EQ(meas.GetTowMs(), 518400000u);
    child.CloseInput();
    EXPECT_EQ(child.Wait(kTessasimTimeoutMs), 0);
}

// Sends request to 127.0.0.1:port and returns what comes back, once at least atLeast bytes came or
// the line fell silent.
std::string ExchangeOverTcp(uint16_t port, const std::string& request, size_t atLeast) {
    const int peer = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    std::string reply;
    if (connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(peer, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        while (reply.size() < atLeast) {
            pollfd ready{peer, POLLIN, 0};
            if (poll(&ready, 1, kTessasimTimeoutMs) <= 0) break;
            char buffer[256];
            const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, size_t(n));
        }
    }
    close(peer);
    return reply;
}

TEST(TessasimTest, ServesTcpOnTheGivenPortWithTheSameBoards) {
    const uint16_t port = uint16_t(FreeTcpPort());
    ASSERT_NE(port, 0);
    RunningChildProcess child({TESSASIM_BINARY, "--tcp", std::to_string(port)});
    std::string path, connection;
    ASSERT_TRUE(child.ReadLine(&path, kTessasimTimeoutMs)) << child.Error();
    ASSERT_TRUE(child.ReadLine(&connection, kTessasimTimeoutMs));
    EXPECT_EQ(connection, "127.0.0.1," + std::to_string(port) + ",1");

    EXPECT_EQ(ExchangeOverTcp(port, "[PING]\r\n", std::string("[PING]ETH1\r\n").size()), "[PING]ETH1\r\n");
    // The network receiver has the same boards as the pseudo-terminal's.
    const std::string expected = std::string(SimulatedReceiverProtocol::kVersionReply) +
                                 "[VERSION]BOOT1,SIMBOOT 1.1.5\r\n[VERSION]BOOT2,SIMBOOT 0.7.3\r\n"
                                 "[VERSION]NAV,SIMNAV 1.0.0\r\n[PRODUCTINFO]VERIDON,12345\r\n";
    EXPECT_EQ(ExchangeOverTcp(port, "[VERSION]\r\n[PRODUCTINFO]\r\n", expected.size()), expected);
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(kTessasimTimeoutMs), 0);
}

TEST(TessasimTest, EpochsRunFromTheGivenTimeAndSentCountsEveryByteWritten) {
    RunningChildProcess child(
        {TESSASIM_BINARY, "--baud", "any", "--sky", "full", "--epochs", "2201,7000,2000"});
    std::string path;
    ASSERT_TRUE(child.ReadLine(&path, kTessasimTimeoutMs)) << child.Error();
    PtyProgramSide program(path, B115200);
    std::string read;
    const auto readUntil = [&](const std::string& name) {
        const std::vector<SeenPacket> packets = program.ReadUntilPacket(name, kTessasimTimeoutMs);
        for (const SeenPacket& packet : packets) read += packet.bytes;
        return packets;
    };
    program.Write("[OUTPUT]PVT1B,ONTIME,0.05\r\n");
    std::vector<uint32_t> times;
    while (times.size() < 3) {
        const std::vector<SeenPacket> packets = readUntil("[PVT1B]");
        ASSERT_FALSE(packets.empty());
        CZephPVT1B pvt;
        ASSERT_TRUE(pvt.Decode(packets.back().bytes.data(), int(packets.back().bytes.size())));
        EXPECT_EQ(pvt.GetWeek(), 2201);
        times.push_back(pvt.GetTowMs());
    }
    EXPECT_EQ(times, (std::vector<uint32_t>{7000, 9000, 11000}));
    program.Write("[OUTPUT]PVT1B,OFF\r\n");
    ASSERT_FALSE(readUntil("[OK]").empty());

    // Nothing streams any more: the receiver has sent exactly what was read.
    ASSERT_TRUE(child.WriteInput("sent\n"));
    std::string answer;
    ASSERT_TRUE(child.ReadLine(&answer, kTessasimTimeoutMs));
    EXPECT_EQ(answer, "sent " + std::to_string(read.size()));
    ASSERT_TRUE(child.WriteInput("what\n"));
    ASSERT_TRUE(child.ReadLine(&answer, kTessasimTimeoutMs));
    EXPECT_EQ(answer, "unknown request: what");
    child.CloseInput();
    EXPECT_EQ(child.Wait(kTessasimTimeoutMs), 0);
}

TEST(TessasimTest, RefusesWhatItCannotServeWithoutPrintingAPath) {
    struct Case {
        std::vector<std::string> options;
        int exitStatus;
    };
    const std::vector<Case> cases = {
        {{"--output", "NOPE,1"}, 2},
        {{"--tcp", "0"}, 2},
        {{"--baud"}, 2},
        {{"--colour", "blue"}, 2},
        {{"--baud", "12345"}, 1},
        {{"--sky", "empty"}, 2},
        {{"--fix", "still"}, 2},
        {{"--epochs", "2200,1000"}, 2},
        {{"--epochs", "2200,604800000,50"}, 2},
        {{"--epochs", "2200,0,0"}, 2},
        {{"--replay-rinex", "only.05o"}, 2},
        {{"--replay-rinex", "a.05o,b.05n,fast"}, 2},
        {{"--replay-start", "later"}, 2},
        {{"--replay-rinex", "/no/such.05o,/no/such.05n"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + (c.options.size() > 1 ? c.options[1] : ""));
        std::vector<std::string> args = {TESSASIM_BINARY};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunningChildProcess child(args);
        ASSERT_TRUE(child.Started()) << child.Error();
        std::string line;
        EXPECT_FALSE(child.ReadLine(&line, kTessasimTimeoutMs)) << line;
        EXPECT_EQ(child.Wait(kTessasimTimeoutMs), c.exitStatus);
    }
}

}  // namespace
