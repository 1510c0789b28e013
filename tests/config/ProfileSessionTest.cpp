// The profile session on a fake host and clock: the handshake, save, load, use, delete and the
// requests, with their replies and time-outs.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "config/ProfileSession.h"
#include "tests/config/FakeProfileHost.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDirectory.h"

namespace {

class ProfileSessionTest : public ::testing::Test {
  protected:
    // Moves the clock in timer ticks, as the dialog's timer would call.
    void Run(int ms) {
        for (int t = 0; t < ms; t += ProfileSession::kTickMs) {
            clock.Advance(std::chrono::milliseconds(ProfileSession::kTickMs));
            if (host.timerPeriodMs > 0) session.OnTimer();
        }
    }
    // Shows the dialog and lets a receiver on port 1 answer the ping.
    void Connect(const std::string& identity = "1") {
        session.Shown();
        session.OnPacket("[PING]", "[PING]" + identity + "\r\n");
        Run(3000);
        ASSERT_FALSE(session.HandshakeRunning());
        host.sent.clear();
    }
    void Reply(const std::string& name, const std::string& text) { session.OnPacket(name, text); }

    TempDirectory dir;
    FakeClock clock;
    FakeProfileHost host;
    ProfileSession session{host, clock};
};

TEST_F(ProfileSessionTest, HandshakePingsThenSwitchesOnAcknowledgements) {
    session.Shown();
    EXPECT_EQ(host.sent, std::vector<std::string>{"[PING]\r\n"});
    Reply("[PING]", "[PING]1\r\n");
    Run(2000);
    EXPECT_TRUE(session.ReceiverFound());
    EXPECT_EQ(host.sent,
              (std::vector<std::string>{"[PING]\r\n", "[OUTPUT]OK,ONCHANGE\r\n", "[OUTPUT]??,ONCHANGE\r\n"}));
    Run(1000);
    EXPECT_FALSE(session.HandshakeRunning());
    EXPECT_EQ(host.timerPeriodMs, 0);
}

struct PingReplyCase {
    const char* name;
    const char* text;
    bool found;
};

class ProfileSessionPingReplyTest : public ProfileSessionTest,
                                    public ::testing::WithParamInterface<PingReplyCase> {};

TEST_P(ProfileSessionPingReplyTest, EitherBoardsPingAnswerFindsTheReceiverAndNoOtherReplyDoes) {
    const PingReplyCase& c = GetParam();
    session.Shown();
    Reply(c.name, c.text);
    Run(2000);
    EXPECT_EQ(session.ReceiverFound(), c.found) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Replies, ProfileSessionPingReplyTest,
                         ::testing::Values(PingReplyCase{"[PING]", "[PING]1\r\n", true},
                                           PingReplyCase{"[PIOPING]", "[PIOPING]BT\r\n", true},
                                           PingReplyCase{"[OK]", "[OK] PING\r\n", false},
                                           PingReplyCase{"[ping]", "[ping]1\r\n", false}));

TEST_F(ProfileSessionTest, SilentReceiverGetsSixPings) {
    session.Shown();
    Run(20000);
    EXPECT_EQ(host.sent, std::vector<std::string>(6, "[PING]\r\n"));
    EXPECT_FALSE(session.ReceiverFound());
    EXPECT_EQ(host.timerPeriodMs, 0);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ProfileSessionTest, SaveKeepsOnlyProfileLinesAndReplacesTheFileAtTheEnd) {
    Connect();
    const std::string path = dir.Write("user.kpf", "OLD\r\n");
    session.Save(path, "", true, true);
    EXPECT_EQ(host.sent, std::vector<std::string>{"[PROFILE]OUTPUT\r\n"});
    EXPECT_TRUE(host.allSubscribed);
    Reply("[OK]", "[OK] PROFILE\r\n");
    Reply("[PROFILE_BEGIN]", "[PROFILE_BEGIN]\r\n");
    Reply("[OUTPUT]", "[OUTPUT]PVT1B,ONTIME,1*1A2B\r\n");
    Reply("$GPGGA", "$GPGGA,1*33\r\n");
    Reply("[PVT1B]", "[PVT1B]binary");
    Reply("[PING]", "[PING]1\r\n");
    Reply("[PORT]", "[PORT]1,115200\r\n");
    EXPECT_EQ(ReadFileBytes(path), "OLD\r\n");
    Reply("[PROFILE_END]", "[PROFILE_END]\r\n");
    EXPECT_EQ(ReadFileBytes(path), "[OUTPUT]PVT1B,ONTIME,1\r\r\n[PORT]1,115200\r\r\n");
    EXPECT_EQ(host.messages, std::vector<std::string>{"Save Complete."});
    EXPECT_FALSE(host.allSubscribed);
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(ProfileSessionTest, FailedSavesLeaveTheOldFile) {
    Connect();
    const std::string path = dir.Write("user.kpf", "OLD\r\n");
    struct Case {
        const char* what;
        std::function<void()> end;
        std::vector<std::string> messages;
    } cases[] = {
        {"refused", [&] { Reply("[??]", "[??] PROFILE\r\n"); }, {"Save failed"}},
        {"timed out", [&] { Run(15000); }, {}},
        {"hidden", [&] { session.Hidden(); }, {}},
        {"replaced by a list request", [&] { session.RequestProfileList(); }, {}},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        session.Save(path, "BASE", false, false);
        ASSERT_TRUE(session.IsBusy()) << c.what;
        Reply("[PROFILE_BEGIN]", "[PROFILE_BEGIN]\r\n");
        Reply("[OUTPUT]", "[OUTPUT]A\r\n");
        c.end();
        EXPECT_EQ(ReadFileBytes(path), "OLD\r\n") << c.what;
        EXPECT_FALSE(host.allSubscribed) << c.what;
        EXPECT_EQ(host.messages, c.messages) << c.what;
        session.CancelOperation();
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    host.messages.clear();
    host.failSendAfter = 0;
    session.Save(path, "BASE", false, false);
    EXPECT_FALSE(session.IsBusy());
    EXPECT_FALSE(host.allSubscribed);
    EXPECT_EQ(host.events.back(), "remove ALL");
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(ReadFileBytes(path), "OLD\r\n");
}

TEST_F(ProfileSessionTest, NamesThatWouldBreakTheCommandAreRefused) {
    Connect();
    session.Save(dir.PathOf("a.kpf"), "A\"B", false, false);
    session.Use("X\r\n[RESET]");
    session.Delete("\"", false);
    session.Load(dir.Write("we\"ird.kpf", "[OUTPUT]A\r\n"), false);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(host.messages.size(), 4u);
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(ProfileSessionTest, LoadSendsTheFileThenStoresItUnderTheFileName) {
    Connect();
    const std::string path = dir.Write("base.kpf", "[OUTPUT]A\r\r\n[ PRDGPSMODE]X, ON\n");
    session.Load(path, true);
    EXPECT_EQ(host.profileName, "BASE");
    EXPECT_EQ(host.sent, std::vector<std::string>{"[USEPROFILE]\"NONE\"\r\n"});
    Reply("[OK]", "[OK] USEPROFILE\r\n");
    EXPECT_EQ(host.sent, (std::vector<std::string>{"[USEPROFILE]\"NONE\"\r\n", "[OUTPUT]A\r\n",
                                                   "[PRDGPSMODE]X,ON\r\n", "[PROFILE]SAVEAS,\"BASE\"\r\n"}));
    Reply("[OK]", "[OK] OUTPUT\r\n");
    Reply("[OK]", "[OK]PROFILE\r\n");  // no blank: not the acknowledgement
    EXPECT_TRUE(session.IsBusy());
    Reply("[OK]", "[OK] PROFILE\r\n");
    EXPECT_EQ(host.messages, std::vector<std::string>{"Load completed!"});
    EXPECT_EQ(host.sent.back(), "[PROFILE]LISTNAME\r\n");
    EXPECT_EQ(session.Operation(), PROFILE_RETRIEVE);
    Reply("[PROFILE]", "[PROFILE]\"BASE\",\"ROVER\"\r\n");
    EXPECT_EQ(host.profileList, (std::vector<std::string>{"BASE", "ROVER"}));
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(ProfileSessionTest, LoadFollowsThePcPortAfterItsPause) {
    Connect("1");
    const std::string path =
        dir.Write("rover.kpf", "[PORT]10,9600\r\n[PORT]1,14400\r\n[PORT]1,38400\r\n[OUTPUT]B\r\n");
    session.Load(path, false);
    // Port 10 is not the PC's port; the unlisted rate for port 1 is dropped.
    EXPECT_EQ(host.sent, (std::vector<std::string>{"[PORT]10,9600\r\n", "[PORT]1,38400\r\n"}));
    Run(500);
    EXPECT_EQ(host.sent.size(), 2u);
    Run(100);
    EXPECT_EQ(host.events.back(), "pc port 38400 after 2 sends");
    EXPECT_EQ(host.sent.back(), "[PROFILE]SAVEAS,\"ROVER\"\r\n");
}

TEST_F(ProfileSessionTest, LoadOnANetworkPausesEveryFiftyCommands) {
    Connect();
    host.networkOpen = true;
    std::string file;
    for (int i = 0; i < 60; ++i) file += "[OUTPUT]M" + std::to_string(i) + "\r\n";
    session.Load(dir.Write("net.kpf", file), false);
    EXPECT_EQ(host.sent.size(), 50u);
    Run(400);
    EXPECT_EQ(host.sent.size(), 50u);
    Run(100);
    EXPECT_EQ(host.sent.size(), 61u);  // ten more and the SAVEAS
}

TEST_F(ProfileSessionTest, LoadStopsAtAFailedSendWithoutStoring) {
    Connect();
    host.failSendAfter = 1;
    session.Load(dir.Write("x.kpf", "[OUTPUT]A\r\n[OUTPUT]B\r\n[OUTPUT]C\r\n"), false);
    EXPECT_EQ(host.sent, std::vector<std::string>{"[OUTPUT]A\r\n"});
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{
                  "Unable to Load Parameter [OUTPUT]B\r\nPlease check power and cables and try again",
                  "The profile load failed!"}));
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(ProfileSessionTest, UseDeleteAndTheirReplies) {
    Connect();
    session.Use("BASE");
    EXPECT_EQ(host.sent.back(), "[USEPROFILE]\"BASE\"\r\n");
    session.Delete("OTHER", false);  // busy: nothing
    EXPECT_EQ(host.sent.size(), 1u);
    Reply("[OK]", "[OK] USEPROFILE\r\n");
    EXPECT_EQ(host.sent.back(), "[USEPROFILE]\r\n");
    Reply("[USEPROFILE]", "[USEPROFILE]\"BASE\"\r\n");
    EXPECT_EQ(host.profileInUse, "BASE");

    session.Delete("", true);
    EXPECT_EQ(host.sent.back(), "[PROFILE]DELETE,\"ALL\"\r\n");
    Reply("[OK]", "[OK] PROFILE\r\n");
    EXPECT_EQ(host.sent[host.sent.size() - 2], "[PROFILE]LISTNAME\r\n");
    EXPECT_EQ(host.sent.back(), "[USEPROFILE]\r\n");
    EXPECT_EQ(session.Operation(), PROFILE_GET_IN_USE);
    Run(5000);
    EXPECT_FALSE(session.IsBusy());
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Use Profile Complete.", "Delete Succeeded"}));

    Reply("[USEPROFILE]", "[USEPROFILE]\"OTHER\"\r\n");  // no operation: still shown
    EXPECT_EQ(host.profileInUse, "OTHER");
}

}  // namespace
