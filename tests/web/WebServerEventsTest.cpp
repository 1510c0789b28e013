#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunningChildProcess.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/WaitUntil.h"
#include "tests/web/WebServerFixture.h"

namespace {

class WebServerEventsTest : public WebServerFixture {
  protected:
    // curl reading the events stream and printing it as it comes.
    std::unique_ptr<RunningChildProcess> OpenStream() {
        auto curl = std::make_unique<RunningChildProcess>(
            std::vector<std::string>{"curl", "--silent", "--show-error", "--no-buffer",
                                     Origin() + "/api/v1/events"},
            curlErrors.PathOf("stream" + std::to_string(++streams_)));
        EXPECT_TRUE(curl->Started()) << curl->Error();
        return curl;
    }

    // The stream's lines up to and including the one wanted; false when it did not come.
    static bool ReadUntil(RunningChildProcess& curl, const std::string& wanted,
                          std::vector<std::string>* lines = nullptr) {
        std::string line;
        while (curl.ReadLine(&line, kHangGuardMs)) {
            if (lines) lines->push_back(line);
            if (line == wanted) return true;
        }
        return false;
    }

    // The body of a chunked reply read raw, as far as its chunks have come.
    static std::string Dechunked(const std::string& raw) {
        size_t at = raw.find("\r\n\r\n");
        if (at == std::string::npos) return {};
        at += 4;
        std::string body;
        while (true) {
            const size_t lineEnd = raw.find("\r\n", at);
            if (lineEnd == std::string::npos) break;
            const size_t size = std::stoul(raw.substr(at, lineEnd - at), nullptr, 16);
            if (size == 0 || lineEnd + 2 + size > raw.size()) break;
            body += raw.substr(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
        return body;
    }

    TempDirectory curlErrors;
    int streams_ = 0;

    static std::string Request(const std::string& path, int port) {
        return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    }
};

TEST_F(WebServerEventsTest, StreamsTheLastEventOfEachNameThenEachPublicationAndEndsWhenTheHubCloses) {
    ASSERT_TRUE(StartServer()) << startError;
    hub.Publish("state", "{\"n\":1}");
    hub.Publish("base", "{\"mode\":\"off\"}");
    hub.Publish("state", "{\"n\":2}");
    // A HEAD gives the stream's headers and ends, holding no connection.
    const CurlReply headers = Curl("/api/v1/events", {"--head"});
    EXPECT_EQ(headers.exitCode, 0) << headers.log;
    EXPECT_EQ(headers.status, 200);
    EXPECT_EQ(headers.Header("content-type"), "text/event-stream");
    EXPECT_EQ(headers.Header("cache-control"), "no-store");
    EXPECT_NE(headers.Header("content-security-policy"), "");

    auto curl = OpenStream();
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadUntil(*curl, "data: {\"mode\":\"off\"}", &lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"retry: 2000", "", "event: state", "data: {\"n\":2}", "",
                                               "event: base", "data: {\"mode\":\"off\"}"}));
    hub.Publish("line", "{\"line\":\"tessaviewd started\"}");
    lines.clear();
    ASSERT_TRUE(ReadUntil(*curl, "data: {\"line\":\"tessaviewd started\"}", &lines));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"", "event: line", "data: {\"line\":\"tessaviewd started\"}"}));
    hub.Close();
    // The stream's chunked body ends properly: curl ends with success.
    EXPECT_EQ(curl->Wait(kHangGuardMs), 0);
}

TEST_F(WebServerEventsTest, AStreamEndsOnceItsClientIsNoLongerAdmitted) {
    settings.keepAlive = std::chrono::milliseconds(100);
    settings.admissionRecheck = std::chrono::milliseconds(50);
    ASSERT_TRUE(StartServer()) << startError;
    auto curl = OpenStream();
    ASSERT_TRUE(ReadUntil(*curl, ": keep-alive"));
    // Signed out elsewhere, or the session expired.
    gate.refuse = true;
    EXPECT_EQ(curl->Wait(kHangGuardMs), 0);
    EXPECT_EQ(Curl("/api/v1/events").status, 401);
}

TEST_F(WebServerEventsTest, AnIdleStreamGetsKeepAliveComments) {
    settings.keepAlive = std::chrono::milliseconds(100);
    ASSERT_TRUE(StartServer()) << startError;
    auto curl = OpenStream();
    ASSERT_TRUE(ReadUntil(*curl, ": keep-alive"));
    ASSERT_TRUE(ReadUntil(*curl, ": keep-alive"));
}

TEST_F(WebServerEventsTest, StopEndsConnectedStreamsAndIdleConnectionsAtOnce) {
    ASSERT_TRUE(StartServer()) << startError;
    std::vector<std::unique_ptr<RunningChildProcess>> streams;
    for (int i = 0; i < 3; ++i) {
        streams.push_back(OpenStream());
        ASSERT_TRUE(ReadUntil(*streams.back(), "retry: 2000"));
    }
    // A client that connected and said nothing, and one half way through its request.
    ShareTestClient silent(server.Port());
    ShareTestClient halfway(server.Port());
    ASSERT_TRUE(silent.Connected() && halfway.Connected());
    ASSERT_TRUE(halfway.Send("GET /api/v1/echo HTTP/1.1\r\nHost: 127.0.0.1\r\n"));

    auto stopped = std::async(std::launch::async, [this] { server.Stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::milliseconds(kHangGuardMs)), std::future_status::ready);
    // Each stream ended properly, not broken off: curl ends with success.
    for (auto& stream : streams) EXPECT_EQ(stream->Wait(kHangGuardMs), 0);
    EXPECT_TRUE(WaitUntil([&] { return !silent.Pump(); }));
    // The hub stays open for a server started again.
    ASSERT_TRUE(StartServer()) << startError;
    auto again = OpenStream();
    hub.Publish("state", "{\"n\":3}");
    EXPECT_TRUE(ReadUntil(*again, "data: {\"n\":3}"));
}

TEST_F(WebServerEventsTest, StopWhileClientsComeAndGoEndsCleanly) {
    ASSERT_TRUE(StartServer()) << startError;
    const int port = server.Port();
    std::atomic<bool> running{true};
    std::atomic<int> streamed{0};
    std::vector<std::thread> browsers;
    for (int b = 0; b < 4; ++b) {
        browsers.emplace_back([&] {
            while (running) {
                ShareTestClient client(port);
                if (!client.Send(Request("/api/v1/events", port))) continue;
                // Some leave at once, some after their first event.
                if (WaitUntil(
                        [&] {
                            client.Pump();
                            return client.ClosedByServer() ||
                                   client.Received().find("event: state") != std::string::npos;
                        },
                        std::chrono::milliseconds(200)) &&
                    !client.ClosedByServer())
                    ++streamed;
            }
        });
    }
    std::thread publisher([&] {
        for (int n = 0; running; ++n) {
            hub.Publish("state", "{\"n\":" + std::to_string(n) + "}");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return streamed >= 20; }));
    auto stopped = std::async(std::launch::async, [this] { server.Stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(kHangGuardMs)), std::future_status::ready);
    running = false;
    for (std::thread& browser : browsers) browser.join();
    publisher.join();
    EXPECT_FALSE(server.IsRunning());
}

TEST_F(WebServerEventsTest, StopDoesNotWaitForAStalledStreamToDrain) {
    ASSERT_TRUE(StartServer()) << startError;
    ShareTestClient stalled(server.Port(), 4096);
    ASSERT_TRUE(stalled.Send(Request("/api/v1/events", server.Port())));
    ASSERT_TRUE(WaitUntil([&] {
        stalled.Pump();
        return stalled.Received().find("retry: 2000") != std::string::npos;
    }));
    auto reader = OpenStream();
    ASSERT_TRUE(ReadUntil(*reader, "retry: 2000"));
    // Events keep coming, far more than the stalled client's socket holds, so the server's write
    // to it waits; the reader shows how far they got.
    std::atomic<bool> publishing{true};
    std::thread publisher([&] {
        const std::string filler(16 * 1024, 'x');
        for (int n = 0; publishing; ++n) {
            hub.Publish("state", "{\"n\":" + std::to_string(n) + ",\"f\":\"" + filler + "\"}");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::string line;
    while (reader->ReadLine(&line, kHangGuardMs) && !line.starts_with("data: {\"n\":500,")) {
    }
    EXPECT_TRUE(line.starts_with("data: {\"n\":500,"));
    auto stopped = std::async(std::launch::async, [this] { server.Stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(kHangGuardMs)), std::future_status::ready);
    publishing = false;
    publisher.join();
    EXPECT_TRUE(WaitUntil([&] { return !stalled.Pump(); }));
}

TEST_F(WebServerEventsTest, ConnectionsOverTheLimitAreTurnedAwayAndAClientThatLeavesMidStreamGivesItsBack) {
    settings.maxConnections = 2;
    ASSERT_TRUE(StartServer()) << startError;
    // The service publishes its state often; a write to a client that left is what finds it gone.
    std::atomic<bool> publishing{true};
    std::thread publisher([&] {
        for (int n = 0; publishing; ++n) {
            hub.Publish("state", "{\"n\":" + std::to_string(n) + "}");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto stopPublishing = [&] {
        publishing = false;
        publisher.join();
    };
    // A stream taken up; false when the server turned the connection away (all taken).
    const auto openStream = [this](ShareTestClient& client) {
        if (!client.Send(Request("/api/v1/events", server.Port()))) return false;
        WaitUntil([&] {
            client.Pump();
            return client.ClosedByServer() || client.Received().find("event: state") != std::string::npos;
        });
        return client.Received().find("event: state") != std::string::npos;
    };
    {
        ShareTestClient first(server.Port());
        ShareTestClient second(server.Port());
        EXPECT_TRUE(openStream(first));
        EXPECT_TRUE(openStream(second));
        const CurlReply third = Curl("/");
        EXPECT_NE(third.exitCode, 0);
        EXPECT_NE(third.status, 200);
        // Both leave without a word, as closed browser tabs.
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(WaitUntil([&] {
            ShareTestClient client(server.Port());
            return openStream(client);
        })) << i;
    }
    // Had the left streams kept their connections, the server would turn every new one away.
    EXPECT_TRUE(WaitUntil([&] { return Curl("/").status == 200; }));
    stopPublishing();
}

TEST_F(WebServerEventsTest, OneClientAddressCannotTakeEveryPlace) {
    settings.maxConnectionsPerClient = 2;
    ASSERT_TRUE(StartServer()) << startError;
    ShareTestClient first(server.Port());
    ShareTestClient second(server.Port());
    ASSERT_TRUE(first.Send(Request("/api/v1/events", server.Port())));
    ASSERT_TRUE(second.Send(Request("/api/v1/events", server.Port())));
    for (ShareTestClient* client : {&first, &second}) {
        ASSERT_TRUE(WaitUntil([&] {
            client->Pump();
            return client->Received().find("retry: 2000") != std::string::npos;
        }));
    }
    // A third from the same address is turned away; one from another address is served.
    EXPECT_NE(Curl("/").status, 200);
    EXPECT_EQ(Curl("/", {"--interface", "127.0.0.2"}).status, 200);
}

TEST_F(WebServerEventsTest, AStalledClientHoldsUpNoOtherAndIsToldWhatItLost) {
    ASSERT_TRUE(StartServer()) << startError;
    ShareTestClient stalled(server.Port(), 4096);
    ASSERT_TRUE(stalled.Send(Request("/api/v1/events", server.Port())));
    ASSERT_TRUE(WaitUntil([&] {
        stalled.Pump();
        return stalled.Received().find("retry: 2000") != std::string::npos;
    }));
    auto reader = OpenStream();
    ASSERT_TRUE(ReadUntil(*reader, "retry: 2000"));

    // Far more (24 MB) than the stalled client's socket and queue hold, even with large socket buffers.
    const std::string filler(16 * 1024, 'x');
    const int count = 1500;
    for (int n = 0; n < count; ++n)
        hub.Publish("state", "{\"n\":" + std::to_string(n) + ",\"f\":\"" + filler + "\"}");
    const std::string last = "data: {\"n\":" + std::to_string(count - 1) + ",\"f\":\"" + filler + "\"}";
    EXPECT_TRUE(ReadUntil(*reader, last));

    // Once it reads again it learns how many it lost, then gets the newest.
    EXPECT_TRUE(WaitUntil([&] {
        stalled.Pump();
        return Dechunked(stalled.Received()).find(last) != std::string::npos;
    }));
    EXPECT_NE(Dechunked(stalled.Received()).find("event: dropped\ndata: {\"dropped\":"), std::string::npos);
}

}  // namespace
