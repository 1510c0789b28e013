#pragma once
// Our caster on the loopback with one mountpoint, the frames a test pushes into it, our own NTRIP
// client, and a raw client that talks to it through the NTRIP client's own transport.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "accounts/PasswordHash.h"
#include "caster/CasterServer.h"
#include "ntrip/NtripClientSession.h"
#include "tests/ntrip/NtripClientSessionFixture.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/ntrip/net/TransportEvents.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/WaitUntil.h"

inline constexpr const char* kMount = "BASE1";

// What a peer wrote so far; empty before it made the file.
inline std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Frames of several message types and sizes, as a base sends them.
inline std::string BaseFrames(int epochs) {
    std::string frames;
    for (int epoch = 0; epoch < epochs; ++epoch) {
        if (epoch % 10 == 0) frames += Rtcm3MessageFrame(1006, 15);
        frames += Rtcm3MessageFrame(1077, size_t(100 + epoch % 50));
        frames += Rtcm3MessageFrame(1087, size_t(80 + epoch % 30));
    }
    return frames;
}

// Our own NTRIP client, on a real socket, writing to a recording receiver.
struct OurClient {
    explicit OurClient(const NtripClientSettings& settings, const NtripSocketTransport::Options& options = {})
        : harness(options) {
        started = session.Start(settings);
    }
    bool DrainUntil(const std::function<bool()>& done) { return harness.DrainUntil(done); }
    NtripClientState State() const { return session.Status().state; }

    TransportHarness harness;
    FakeClock clock;
    FakeRepeatingTimer timer;
    SettableRover rover;
    RecordingCorrectionSink receiver;
    NtripClientSession session{harness.Transport(), timer, clock, rover, receiver};
    bool started = false;
};

inline NtripClientSettings ClientSettings(int port, int version, const std::string& user = "",
                                          const std::string& password = "") {
    NtripClientSettings settings;
    settings.caster.host = "127.0.0.1";
    settings.caster.port = port;
    settings.caster.user = user;
    settings.caster.password = password;
    settings.mountpoint = kMount;
    settings.version = version;
    return settings;
}

// "rover" with the password "s3cret", salted and hashed once for every test.
inline UserAccount Rover() {
    static const std::string hash = PasswordHash::Make("s3cret", PasswordHash::Scheme::kSha512).value_or("");
    return {"rover", hash};
}

inline CasterSettings WithUser() {
    CasterSettings settings;
    settings.users = {Rover()};
    return settings;
}

// A client whose request and answer the test writes and reads byte for byte.
struct RawCasterClient {
    RawCasterClient(int port, const std::string& request) {
        harness.Transport().Open("127.0.0.1", port, false, events);
        if (harness.DrainUntil([&] { return events.Connected() || events.closed; }) && events.Connected())
            harness.Transport().Send(request);
    }
    bool DrainUntil(const std::function<bool()>& done) { return harness.DrainUntil(done); }
    bool Closed() const { return events.closed.has_value(); }

    TransportHarness harness;
    TransportEvents events;
};

class CasterFixture : public ::testing::Test {
  protected:
    explicit CasterFixture(size_t clientQueueBytes = 1024 * 1024) : caster(clock, clientQueueBytes) {}

    void Start(CasterSettings settings = {}) {
        settings.port = 0;
        std::string error;
        ASSERT_TRUE(caster.Start(settings, &error)) << error;
        CasterMountInfo info;
        info.name = kMount;
        info.identifier = "Test roof";
        ASSERT_TRUE(caster.AddMount(info, &error)) << error;
    }

    // Our client over NTRIP 1, then 2, gets every frame pushed in pieces that cut frames anywhere,
    // byte for byte: the caster passes bytes on as they come.
    void ExpectOurClientGetsEveryFrame(const std::function<NtripClientSettings(int version)>& settings,
                                       const NtripSocketTransport::Options& options = {}) {
        const std::string frames = BaseFrames(200);
        for (int version : {1, 2}) {
            SCOPED_TRACE(version);
            OurClient client(settings(version), options);
            ASSERT_TRUE(client.started);
            ASSERT_TRUE(client.DrainUntil([&] { return client.State() == NtripClientState::kReceiving; }))
                << client.session.Status().lastError;
            ASSERT_TRUE(WaitForStreamingClients(1));
            for (size_t at = 0; at < frames.size(); at += 777)
                caster.Push(kMount, std::string_view(frames).substr(at, 777));
            ASSERT_TRUE(client.DrainUntil([&] { return client.receiver.All().size() >= frames.size(); }));
            EXPECT_TRUE(client.receiver.All() == frames);
            EXPECT_EQ(client.session.Status().brokenFrames, 0u);
            client.session.Stop();
            ASSERT_TRUE(WaitForStreamingClients(0));
        }
    }

    int StreamingClients() const {
        const CasterStatus status = caster.Status();
        return status.mounts.empty() ? 0 : status.mounts.front().clients;
    }
    bool WaitForStreamingClients(int count) {
        return WaitUntil([&] { return StreamingClients() == count; });
    }

    FakeClock clock;
    CasterServer caster;
};

inline std::string StreamRequest(int version, const std::string& authorization = "") {
    std::string request = "GET /" + std::string(kMount) + (version == 2 ? " HTTP/1.1\r\nHost: 127.0.0.1\r\nNtrip-Version: Ntrip/2.0\r\n" : " HTTP/1.0\r\n");
    request += "User-Agent: NTRIP CasterTest/1.0\r\n";
    if (!authorization.empty()) request += "Authorization: Basic " + authorization + "\r\n";
    return request + "\r\n";
}
