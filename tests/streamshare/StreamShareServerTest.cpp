// The sharing server on loopback: fan-out, a stalled client, the limit of clients, what clients
// send, the NMEA-only stream and a port in use.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Rtcm3FrameBuilder.h"
#include "streamshare/StreamShareServer.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/WaitUntil.h"

namespace {

// Every byte value, in a pattern that does not repeat within a packet.
std::string Pattern(size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    unsigned value = seed;
    for (char& c : bytes) {
        value = value * 1103515245u + 12345u;
        c = char(value >> 16);
    }
    return bytes;
}

class StreamShareServerTest : public ::testing::Test {
  protected:
    void Start(size_t queueBytes = StreamShareServer::kClientQueueBytes, StreamShareSettings settings = {}) {
        server = std::make_unique<StreamShareServer>(queueBytes);
        std::string error;
        ASSERT_TRUE(server->Start(
            settings,
            [this](std::string bytes) {
                std::lock_guard lock(fromClientsLock);
                fromClients += bytes;
            },
            &error))
            << error;
        ASSERT_GT(server->Port(), 0);
    }
    bool WaitForClients(size_t count) {
        return WaitUntil([&] { return server->Snapshot().clients.size() == count; });
    }
    std::string FromClients() {
        std::lock_guard lock(fromClientsLock);
        return fromClients;
    }

    std::unique_ptr<StreamShareServer> server;
    std::mutex fromClientsLock;
    std::string fromClients;
};

}  // namespace

TEST_F(StreamShareServerTest, EveryClientGetsEveryByteInOrder) {
    Start();
    std::vector<std::unique_ptr<ShareTestClient>> clients;
    for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<ShareTestClient>(server->Port()));
    ASSERT_TRUE(WaitForClients(3));

    const std::string sent = Pattern(300000, 7);
    // Packets of every size the I/O worker hands on, from one byte up.
    for (size_t at = 0, piece = 1; at < sent.size(); at += piece, piece = piece % 4093 + 1) {
        server->TakeStreamBytes(sent.data() + at, std::min(piece, sent.size() - at));
    }
    ASSERT_TRUE(WaitUntil([&] {
        bool all = true;
        for (auto& client : clients) {
            client->Pump();
            all = all && client->Received().size() >= sent.size();
        }
        return all;
    }));
    for (auto& client : clients) EXPECT_TRUE(client->Received() == sent);

    const StreamShareStatus status = server->Snapshot();
    EXPECT_TRUE(status.listening);
    EXPECT_EQ(status.endpoint, "127.0.0.1:" + std::to_string(server->Port()));
    EXPECT_EQ(status.bytesSent, 3 * sent.size());
    EXPECT_EQ(status.clientsDropped, 0u);
    ASSERT_EQ(status.clients.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(status.clients[i].peer, clients[i]->LocalName());
        EXPECT_EQ(status.clients[i].bytesSent, sent.size());
    }
}

TEST_F(StreamShareServerTest, StalledClientIsDroppedWhileTheOthersGetEverything) {
    constexpr size_t kQueue = 64 * 1024;
    Start(kQueue);
    ShareTestClient reader1(server->Port());
    ShareTestClient stalled(server->Port(), 4096);
    ShareTestClient reader2(server->Port());
    ASSERT_TRUE(WaitForClients(3));

    std::string sent;
    size_t sentAtDrop = 0;
    unsigned seed = 1;
    // Each piece is let through to the readers before the next, as a stream at line speed is:
    // only the client that never reads can fall behind.
    while (sentAtDrop == 0 && sent.size() < 256u * 1024 * 1024) {
        const std::string piece = Pattern(16 * 1024, seed++);
        server->TakeStreamBytes(piece.data(), piece.size());
        sent += piece;
        if (server->Snapshot().clientsDropped > 0) sentAtDrop = sent.size();
        ASSERT_TRUE(WaitUntil([&] {
            reader1.Pump();
            reader2.Pump();
            return reader1.Received().size() == sent.size() && reader2.Received().size() == sent.size();
        }));
    }
    ASSERT_GT(sentAtDrop, 0u) << "the stalled client was never dropped";
    const std::string after = Pattern(5000, 99);
    server->TakeStreamBytes(after.data(), after.size());
    sent += after;
    ASSERT_TRUE(WaitUntil([&] {
        reader1.Pump();
        reader2.Pump();
        return reader1.Received().size() == sent.size() && reader2.Received().size() == sent.size();
    }));
    EXPECT_TRUE(reader1.Received() == sent);
    EXPECT_TRUE(reader2.Received() == sent);

    // What the stalled client had been sent still reaches it, then the server's close.
    ASSERT_TRUE(WaitUntil([&] { return !stalled.Pump(); }));
    const StreamShareStatus status = server->Snapshot();
    EXPECT_EQ(status.clientsDropped, 1u);
    EXPECT_TRUE(sent.compare(0, stalled.Received().size(), stalled.Received()) == 0);
    EXPECT_EQ(stalled.Received().size() + status.bytesDropped, sentAtDrop);
    EXPECT_GE(status.bytesDropped, kQueue);
    ASSERT_EQ(status.clients.size(), 2u);
    EXPECT_EQ(status.clients[0].peer, reader1.LocalName());
    EXPECT_EQ(status.clients[1].peer, reader2.LocalName());
}

TEST_F(StreamShareServerTest, NinthClientIsClosedAtOnceAndCounted) {
    Start();
    std::vector<std::unique_ptr<ShareTestClient>> clients;
    for (int i = 0; i < StreamShareServer::kMaxClients; ++i) {
        clients.push_back(std::make_unique<ShareTestClient>(server->Port()));
    }
    ASSERT_TRUE(WaitForClients(StreamShareServer::kMaxClients));
    ShareTestClient ninth(server->Port());
    ASSERT_TRUE(ninth.Connected());
    ASSERT_TRUE(WaitUntil([&] { return !ninth.Pump(); }));
    EXPECT_EQ(server->Snapshot().clientsRefused, 1u);
    EXPECT_EQ(server->Snapshot().clients.size(), size_t(StreamShareServer::kMaxClients));

    // One leaves: the next comes in and gets the stream.
    clients.pop_back();
    ASSERT_TRUE(WaitForClients(StreamShareServer::kMaxClients - 1));
    ShareTestClient next(server->Port());
    ASSERT_TRUE(WaitForClients(StreamShareServer::kMaxClients));
    server->TakeStreamBytes("abc", 3);
    ASSERT_TRUE(WaitUntil([&] { return next.Pump() && next.Received() == "abc"; }));
    EXPECT_EQ(server->Snapshot().clientsRefused, 1u);
}

TEST_F(StreamShareServerTest, WhatClientsSendIsPassedOnOnlyWhenAllowed) {
    for (bool maySend : {false, true}) {
        StreamShareSettings settings;
        settings.clientsMaySend = maySend;
        Start(StreamShareServer::kClientQueueBytes, settings);
        fromClients.clear();
        ShareTestClient client(server->Port());
        ASSERT_TRUE(WaitForClients(1));
        ASSERT_TRUE(client.Send("[PING]\r\n"));
        ASSERT_TRUE(client.Send("[VERSION]\r\n"));
        // The server reads a client before it writes to it: once the stream byte is there, what
        // the client sent before it has been read.
        server->TakeStreamBytes("x", 1);
        ASSERT_TRUE(WaitUntil([&] { return client.Pump() && client.Received() == "x"; }));
        EXPECT_EQ(FromClients(), maySend ? "[PING]\r\n[VERSION]\r\n" : "") << "clients may send: " << maySend;
        // Sending is no reason to be dropped.
        EXPECT_EQ(server->Snapshot().clients.size(), 1u);
        server->Stop();
    }
}

TEST_F(StreamShareServerTest, NmeaOnlyPassesTheSentencesAlone) {
    StreamShareSettings settings;
    settings.nmeaOnly = true;
    Start(StreamShareServer::kClientQueueBytes, settings);
    ShareTestClient client(server->Port());
    ASSERT_TRUE(WaitForClients(1));
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    const std::string stream = std::string("\xAA\x44\x12\x1C\x00\x10", 6) + gga + "[OK]OUTPUT\r\n" + gga;
    // Split inside the second sentence.
    server->TakeStreamBytes(stream.data(), stream.size() - 20);
    server->TakeStreamBytes(stream.data() + stream.size() - 20, 20);
    ASSERT_TRUE(WaitUntil([&] { return client.Pump() && client.Received().size() >= 2 * gga.size(); }));
    EXPECT_EQ(client.Received(), gga + gga);
}

std::string Rtcm3Frame(const std::string& payload) { return Rtcm3FrameBuilder::Frame(payload).value(); }

TEST_F(StreamShareServerTest, Rtcm3OnlyPassesWholeFramesAlone) {
    StreamShareSettings settings;
    settings.rtcm3Only = true;
    Start(StreamShareServer::kClientQueueBytes, settings);
    ShareTestClient client(server->Port());
    ASSERT_TRUE(WaitForClients(1));
    const std::string first = Rtcm3Frame(std::string("\x3E\xD0", 2) + Pattern(40, 1));
    const std::string second = Rtcm3Frame(std::string("\x43\x20", 2) + Pattern(200, 2));
    std::string broken = Rtcm3Frame(std::string("\x3E\xD0", 2) + Pattern(30, 3));
    broken.back() ^= 0x01;
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    const std::string stream = gga + first + std::string("\xAA\x44\x12", 3) + broken + second + gga;
    // Split inside the second frame: its first part goes out with nothing of the base's between.
    const size_t split = stream.size() - gga.size() - 100;
    server->TakeStreamBytes(stream.data(), split);
    const std::string base = Rtcm3Frame(std::string("\x3F\x00", 2) + Pattern(60, 4));
    server->TakeRtcm3Frame(base);
    server->TakeStreamBytes(stream.data() + split, stream.size() - split);
    const std::string expected = first + base + second;
    ASSERT_TRUE(WaitUntil([&] { return client.Pump() && client.Received().size() >= expected.size(); }));
    EXPECT_EQ(client.Received(), expected);
}

TEST_F(StreamShareServerTest, TheBaseFramesGoOnlyToAnRtcm3OnlyShare) {
    Start();
    ShareTestClient client(server->Port());
    ASSERT_TRUE(WaitForClients(1));
    server->TakeRtcm3Frame(Rtcm3Frame(std::string("\x3F\x00", 2) + Pattern(60, 4)));
    server->TakeStreamBytes("x", 1);
    ASSERT_TRUE(WaitUntil([&] { return client.Pump() && !client.Received().empty(); }));
    EXPECT_EQ(client.Received(), "x");
}

TEST_F(StreamShareServerTest, PortInUseIsRefusedWithItsReason) {
    Start();
    StreamShareServer second;
    StreamShareSettings settings;
    settings.port = server->Port();
    std::string error;
    EXPECT_FALSE(second.Start(settings, {}, &error));
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(error, "Port " + std::to_string(server->Port()) +
                         " on 127.0.0.1 is in use by another program: choose another port.");

    // Stopped, the port is free for the next start.
    server->Stop();
    EXPECT_FALSE(server->Snapshot().listening);
    EXPECT_TRUE(second.Start(settings, {}, &error)) << error;
    EXPECT_EQ(second.Port(), settings.port);
}

TEST_F(StreamShareServerTest, NonNumericAddressIsRefusedWithoutALookup) {
    StreamShareServer server;
    StreamShareSettings settings;
    settings.address = "localhost";
    std::string error;
    EXPECT_FALSE(server.Start(settings, {}, &error));
    EXPECT_EQ(error, "\"localhost\" is not a numeric IPv4 or IPv6 address.");
}
