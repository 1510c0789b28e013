// The server's loop woken by its tick: the hook runs while no socket stirs, and a client that comes
// after ticks with nobody connected is served as one that comes at once.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "streamshare/ShareTcpServer.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/WaitUntil.h"

namespace {

class EchoingHooks final : public ShareTcpServer::Hooks {
  public:
    explicit EchoingHooks(ShareTcpServer& server) : server_(server) {}
    void OnClientJoined(ShareTcpServer::ClientId) override {}
    void OnClientBytes(ShareTcpServer::ClientId client, std::string bytes) override {
        server_.PushTo(client, bytes.data(), bytes.size());
    }
    void OnClientLeft(ShareTcpServer::ClientId) override {}
    void OnTick() override { ++ticks; }

    std::atomic<int> ticks{0};

  private:
    ShareTcpServer& server_;
};

TEST(ShareTcpServerTickTest, TicksWithNobodyConnectedAndThenServesTheFirstClient) {
    ShareTcpServer server(64 * 1024, 4);
    server.SetTickPeriodMs(10);
    EchoingHooks hooks(server);
    std::string error;
    ASSERT_TRUE(server.Start("127.0.0.1", 0, &hooks, &error)) << error;
    // Several waits that timed out before any socket was ready.
    ASSERT_TRUE(WaitUntil([&] { return hooks.ticks >= 5; }));
    ShareTestClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send("ping"));
    ASSERT_TRUE(WaitUntil([&] {
        client.Pump();
        return client.Received() == "ping";
    })) << client.Received();
    const int before = hooks.ticks;
    ASSERT_TRUE(WaitUntil([&] { return hooks.ticks >= before + 5; }));
    ASSERT_TRUE(client.Send("pong"));
    ASSERT_TRUE(WaitUntil([&] {
        client.Pump();
        return client.Received() == "pingpong";
    })) << client.Received();
    server.Stop();
}

}  // namespace
