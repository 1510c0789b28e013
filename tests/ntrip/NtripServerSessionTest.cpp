#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "ntrip/ChunkedDecoder.h"
#include "ntrip/NtripServerSession.h"
#include "ntrip/PushBacklog.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/ntrip/ScriptedNtripTransport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"

namespace {

constexpr const char* kPassword = "s3cretPW";

class NtripServerSessionTest : public ::testing::Test {
  protected:
    static NtripServerSettings Settings(int version) {
        NtripServerSettings settings;
        settings.caster.host = "caster.example.org";
        settings.caster.port = 2101;
        settings.caster.user = "base";
        settings.caster.password = kPassword;
        settings.mountpoint = "BASE1";
        settings.version = version;
        return settings;
    }

    void Pass(std::chrono::milliseconds span) {
        for (auto left = span; left.count() > 0; left -= std::chrono::milliseconds(NtripServerSession::kTickMs)) {
            clock.Advance(std::chrono::milliseconds(NtripServerSession::kTickMs));
            timer.Fire();
        }
    }

    // The request sent so far, and what followed it.
    std::string AfterRequest() const {
        const std::string& sent = caster.Sent();
        const size_t end = sent.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : sent.substr(end + 4);
    }

    NtripServerState State() const { return session.Status().state; }

    FakeClock clock;
    FakeRepeatingTimer timer;
    ScriptedNtripTransport caster;
    NtripServerSession session{caster, timer, clock};
};

TEST_F(NtripServerSessionTest, SendsFramesOnceTheCasterTookTheMountpointEachVersionInItsFraming) {
    const std::string frames = Rtcm3MessageFrame(1005, 19) + Rtcm3MessageFrame(1077, 200);
    struct Case {
        int version;
        const char* answer;
        const char* requestStart;
    };
    for (const Case& row : {Case{1, "ICY 200 OK\r\n", "SOURCE s3cretPW /BASE1\r\n"},
                            Case{2, "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n\r\n", "POST /BASE1 HTTP/1.1\r\n"}}) {
        SCOPED_TRACE(row.version);
        ASSERT_TRUE(session.Start(Settings(row.version)));
        caster.Connect();
        EXPECT_TRUE(caster.Sent().starts_with(row.requestStart)) << caster.Sent();
        session.Push(Rtcm3MessageFrame(1005, 19));  // before the answer: held for the caster
        EXPECT_EQ(session.Status().bytesQueued, Rtcm3MessageFrame(1005, 19).size());
        EXPECT_EQ(session.Status().bytesDropped, 0u);
        caster.Deliver(row.answer);
        ASSERT_EQ(State(), NtripServerState::kSending);
        EXPECT_EQ(session.Status().bytesQueued, 0u);
        session.Push(Rtcm3MessageFrame(1077, 200));
        std::string stream = AfterRequest();
        if (row.version == 2) {
            ChunkedDecoder chunks;
            std::string decoded;
            ASSERT_TRUE(chunks.Feed(stream, decoded));
            stream = decoded;
        }
        EXPECT_EQ(stream, frames);
        EXPECT_EQ(session.Status().bytesSent, frames.size());
        session.Stop();
    }
}

TEST_F(NtripServerSessionTest, ReportsTheRateWhileSending) {
    ASSERT_TRUE(session.Start(Settings(1)));
    caster.Connect();
    caster.Deliver("ICY 200 OK\r\n");
    for (int second = 0; second < 6; ++second) {
        session.Push(std::string(1000, 'x'));
        Pass(std::chrono::seconds(1));
    }
    EXPECT_NEAR(session.Status().bytesPerSecond, 1000, 100);
}

TEST_F(NtripServerSessionTest, RejoinsAfterADropWithTheGrowingBackOff) {
    ASSERT_TRUE(session.Start(Settings(2)));
    for (int expectedDelay : {1, 2, 4}) {
        caster.Connect();
        caster.Drop(NtripTransportFailure::Kind::kConnect, "connection refused");
        ASSERT_EQ(State(), NtripServerState::kRetrying);
        EXPECT_EQ(session.Status().retryInS, expectedDelay);
        EXPECT_EQ(session.Status().lastError, "connection refused");
        const size_t opens = caster.Opens().size();
        Pass(std::chrono::seconds(expectedDelay) - std::chrono::milliseconds(NtripServerSession::kTickMs));
        EXPECT_EQ(caster.Opens().size(), opens);
        Pass(std::chrono::milliseconds(NtripServerSession::kTickMs));
        EXPECT_EQ(caster.Opens().size(), opens + 1);
    }
    // A caster that took the mountpoint starts the back-off over.
    caster.Connect();
    caster.Deliver("HTTP/1.1 200 OK\r\n\r\n");
    caster.Drop();
    EXPECT_EQ(session.Status().retryInS, 1);
}

TEST_F(NtripServerSessionTest, ACasterThatNeverAnswersIsLeftAndJoinedAgain) {
    ASSERT_TRUE(session.Start(Settings(1)));
    caster.Connect();
    Pass(std::chrono::seconds(Settings(1).answerTimeoutS));
    EXPECT_EQ(State(), NtripServerState::kRetrying);
    EXPECT_EQ(session.Status().lastError, "no answer from the caster for 15 s");
}

TEST_F(NtripServerSessionTest, AsksAgainSlowlyAfterARefusalAndNeverShowsThePassword) {
    struct Case {
        const char* name;
        std::string answer;
        std::string error;
    };
    const Case cases[] = {
        {"v2 401", "HTTP/1.1 401 Unauthorized\r\n\r\n", "wrong user or password"},
        {"v1 bad password", "ERROR - Bad Password\r\n", "wrong user or password"},
        {"echoed password", std::string("HTTP/1.1 403 mount not yours: ") + kPassword + "\r\n\r\n",
         "the caster answered 403 mount not yours: ***"},
        {"sourcetable", "SOURCETABLE 200 OK\r\n\r\nENDSOURCETABLE\r\n",
         "the caster answered with its sourcetable: it does not take this mountpoint"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(session.Start(Settings(2)));
        for (int attempt = 0; attempt < 3; ++attempt) {
            caster.Connect();
            caster.Deliver(row.answer);
            EXPECT_EQ(State(), NtripServerState::kRetrying);
            EXPECT_EQ(session.Status().lastError, row.error);
            EXPECT_GE(session.Status().retryInS, NtripServerSession::kRefusedRetryS);
            EXPECT_FALSE(caster.IsOpen());
            const size_t opens = caster.Opens().size();
            Pass(std::chrono::seconds(NtripServerSession::kRefusedRetryS) - std::chrono::seconds(1));
            EXPECT_EQ(caster.Opens().size(), opens) << "asked again too soon";
            Pass(std::chrono::seconds(session.Status().retryInS - NtripServerSession::kRefusedRetryS + 1));
            ASSERT_EQ(caster.Opens().size(), opens + 1);
        }
        // The caster's users mended: the mountpoint is fed.
        caster.Connect();
        caster.Deliver("HTTP/1.1 200 OK\r\n\r\n");
        EXPECT_EQ(State(), NtripServerState::kSending);
        EXPECT_EQ(session.Status().lastError, "");
    }
    // A certificate that does not verify will not verify on the next try either.
    ASSERT_TRUE(session.Start(Settings(2)));
    caster.Drop(NtripTransportFailure::Kind::kCertificate, "certificate has expired");
    EXPECT_EQ(State(), NtripServerState::kFailed);
    Pass(std::chrono::seconds(120));
    EXPECT_EQ(State(), NtripServerState::kFailed);
}

TEST_F(NtripServerSessionTest, AShortOutageLosesNoFrameAndALongOneOnlyTheStaleOnes) {
    struct Case {
        const char* name;
        int outageS;  // the caster refuses every connect for this long
        bool allKept;
    };
    for (const Case& row : {Case{"short", 2, true}, Case{"long", 30, false}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(session.Start(Settings(1)));
        caster.Connect();
        caster.Deliver("ICY 200 OK\r\n");
        caster.Drop(NtripTransportFailure::Kind::kIo, "connection reset by peer");
        ASSERT_EQ(State(), NtripServerState::kRetrying);
        // One epoch a second from the drop until the server is back on the caster, each frame of
        // its own length.
        std::vector<std::pair<std::string, int64_t>> pushed;
        const int64_t outageEndMs = clock.NowMs() + row.outageS * 1000;
        while (true) {
            if (clock.NowMs() % 1000 == 0) {
                pushed.emplace_back(Rtcm3MessageFrame(1077, 20 + int(pushed.size())), clock.NowMs());
                session.Push(pushed.back().first);
            }
            if (caster.IsOpen() && clock.NowMs() >= outageEndMs) break;
            if (caster.IsOpen()) caster.Drop(NtripTransportFailure::Kind::kConnect, "connection refused");
            Pass(std::chrono::milliseconds(NtripServerSession::kTickMs));
            ASSERT_LT(clock.NowMs(), outageEndMs + 120'000) << "never joined again";
        }
        caster.Connect();
        caster.Deliver("ICY 200 OK\r\n");
        ASSERT_EQ(State(), NtripServerState::kSending);
        // The frames no older than the backlog keeps, in order; the older ones counted as dropped.
        std::string kept;
        uint64_t dropped = 0;
        for (const auto& [frame, atMs] : pushed) {
            if (clock.NowMs() - atMs <= PushBacklog::kMaxAgeMs)
                kept += frame;
            else
                dropped += frame.size();
        }
        EXPECT_EQ(AfterRequest(), kept);
        EXPECT_EQ(session.Status().bytesDropped, dropped);
        EXPECT_EQ(session.Status().bytesQueued, 0u);
        EXPECT_EQ(dropped == 0, row.allKept) << pushed.size() << " frames pushed";
        EXPECT_FALSE(kept.empty());
    }
}

TEST(PushBacklogTest, KeepsTheNewestFramesWithinItsBytesAndCountsWhatItLetsGo) {
    PushBacklog backlog;
    const std::string frame(1000, 'f');
    const size_t fits = PushBacklog::kMaxBytes / frame.size();
    for (size_t i = 0; i < fits + 5; ++i)
        backlog.Add(std::string(1, char('a' + i % 26)) + frame.substr(1), 0);
    EXPECT_LE(backlog.Bytes(), PushBacklog::kMaxBytes);
    EXPECT_EQ(backlog.DroppedFrames(), 5u);
    EXPECT_EQ(backlog.DroppedBytes(), 5 * frame.size());
    const std::vector<std::string> taken = backlog.Take(PushBacklog::kMaxAgeMs);
    ASSERT_EQ(taken.size(), fits);
    EXPECT_EQ(taken.front()[0], char('a' + 5 % 26));  // the oldest five went
    EXPECT_EQ(taken.back()[0], char('a' + (fits + 4) % 26));
    EXPECT_EQ(backlog.Bytes(), 0u);
    // A frame larger than the whole bound is never held.
    backlog.Add(std::string(PushBacklog::kMaxBytes + 1, 'x'), 0);
    EXPECT_EQ(backlog.Bytes(), 0u);
    EXPECT_EQ(backlog.DroppedFrames(), 6u);
}

TEST_F(NtripServerSessionTest, RefusesSettingsThatCannotWork) {
    struct Case {
        const char* name;
        void (*change)(NtripServerSettings&);
        const char* error;
    };
    const Case cases[] = {
        {"no host", [](NtripServerSettings& s) { s.caster.host.clear(); }, "the caster's host name is empty or not valid"},
        {"no mount", [](NtripServerSettings& s) { s.mountpoint.clear(); }, "no mountpoint is given"},
        {"no password", [](NtripServerSettings& s) { s.caster.password.clear(); }, "the caster's password is not set"},
        {"v1 space", [](NtripServerSettings& s) { s.version = 1; s.caster.password = "a b"; },
         "an NTRIP 1 password cannot hold spaces or control characters"},
        {"version 3", [](NtripServerSettings& s) { s.version = 3; }, "the NTRIP version must be 1 or 2"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        NtripServerSettings settings = Settings(2);
        row.change(settings);
        EXPECT_FALSE(session.Start(settings));
        EXPECT_EQ(State(), NtripServerState::kStopped);
        EXPECT_EQ(session.Status().lastError, row.error);
        EXPECT_TRUE(caster.Opens().empty());
    }
}

TEST(NtripServerSettingsTest, ThePasswordHasAKeyringEntryApartFromTheClients) {
    NtripCaster caster;
    caster.host = "caster.example.org";
    caster.user = "base";
    EXPECT_EQ(NtripServerSettings::PasswordKey(caster, "BASE1"), "ntrip-server:base@caster.example.org:2101/BASE1");
}

}  // namespace
