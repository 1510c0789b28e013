// The profile session without any window, on a fake link, timer and clock, reading its replies
// from the receiver model: the handshake, save, load, use, delete and the requests, with their
// replies and time-outs, and what it tells its observers.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "profiles/ProfileSession.h"
#include "tests/config/RecordingProfileObserver.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeReceiverConnection.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FakeReceiverPortControl.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestReceiverModel.h"

namespace {

// A link whose sends on the receiver's port stop taking after a number of them.
class CountingLink : public FakeReceiverLink {
  public:
    bool SendCommand(const std::string& text, WindowHandle window) override {
        if (sendsThatTake == 0) return false;
        if (sendsThatTake > 0) --sendsThatTake;
        return FakeReceiverLink::SendCommand(text, window);
    }
    int sendsThatTake = -1;  // -1: all
};

class ProfileSessionTest : public ::testing::Test {
  protected:
    ProfileSessionTest() {
        link.serialId = 3;
        receiverPort.portName = "/dev/ttyUSB0";
        session.AddObserver(&observer);
    }
    ~ProfileSessionTest() override { session.RemoveObserver(&observer); }

    // Moves the clock in timer ticks, firing the timer while it runs.
    void Run(int ms) {
        for (int t = 0; t < ms; t += ProfileSession::kTickMs) {
            clock.Advance(std::chrono::milliseconds(ProfileSession::kTickMs));
            timer.Fire();
        }
    }
    // Lets a receiver on port 1 answer the ping.
    void Connect(const std::string& identity = "1") {
        session.StartHandshake();
        Reply("[PING]", "[PING]" + identity + "\r\n");
        Run(3000);
        ASSERT_FALSE(session.HandshakeRunning());
        link.sent.clear();
    }
    // A packet of the receiver's port as the model takes it from the feed.
    void Reply(const std::string& name, const std::string& text) {
        model.Take(name, link.serialId, PACKET_ZEPH, text.data(), int(text.size()));
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const FakeReceiverLink::Sent& s : link.sent) sent.push_back(s.bytes);
        return sent;
    }

    TempDirectory dir;
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    CountingLink link;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, link, link, prompter, model};
    FakeReceiverPortControl port;
    FakeReceiverConnection connection;
    ReceiverPortSettings receiverPort;
    FakeRepeatingTimer timer;
    FakeClock clock;
    ProfileSession session{services, port, connection, receiverPort, timer, clock};
    RecordingProfileObserver observer;
};

TEST_F(ProfileSessionTest, HandshakePingsThenSwitchesOnAcknowledgements) {
    session.StartHandshake();
    EXPECT_EQ(Sent(), std::vector<std::string>{"[PING]\r\n"});
    EXPECT_TRUE(observer.last.handshakeRunning);
    Reply("[PING]", "[PING]1\r\n");
    Run(2000);
    EXPECT_TRUE(session.ReceiverFound());
    EXPECT_TRUE(observer.last.receiverFound);
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"[PING]\r\n", "[OUTPUT]OK,ONCHANGE\r\n", "[OUTPUT]??,ONCHANGE\r\n"}));
    Run(1000);
    EXPECT_FALSE(session.HandshakeRunning());
    EXPECT_FALSE(observer.last.handshakeRunning);
    EXPECT_FALSE(timer.IsActive());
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
    session.StartHandshake();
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
    session.StartHandshake();
    Run(20000);
    EXPECT_EQ(Sent(), std::vector<std::string>(6, "[PING]\r\n"));
    EXPECT_FALSE(session.ReceiverFound());
    EXPECT_FALSE(timer.IsActive());
    EXPECT_TRUE(observer.messages.empty());
}

TEST_F(ProfileSessionTest, WithNoInputOpenTheHandshakeEndsAtOnce) {
    link.serialId = -1;
    session.StartHandshake();
    EXPECT_FALSE(session.HandshakeRunning());
    EXPECT_FALSE(timer.IsActive());
}

TEST_F(ProfileSessionTest, SaveKeepsOnlyProfileLinesAndReplacesTheFileAtTheEnd) {
    Connect();
    const std::string path = dir.Write("user.kpf", "OLD\r\n");
    session.Save(path, "", true, true);
    EXPECT_EQ(Sent(), std::vector<std::string>{"[PROFILE]OUTPUT\r\n"});
    EXPECT_TRUE(session.TakesEveryPacket());
    EXPECT_EQ(observer.operations, std::vector<ProfileOperation>{PROFILE_SAVE});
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
    EXPECT_EQ(observer.messages, std::vector<std::string>{"Save Complete."});
    EXPECT_EQ(observer.operations, (std::vector<ProfileOperation>{PROFILE_SAVE, PROFILE_NONE}));
    EXPECT_FALSE(session.TakesEveryPacket());
    EXPECT_FALSE(session.IsBusy());
}

// Without a save running only the session's own reply names reach it.
TEST_F(ProfileSessionTest, OtherPacketsAreIgnoredOutsideASave) {
    Connect();
    session.RequestProfileList();
    Reply("[PROFILE_BEGIN]", "[PROFILE]\"WRONG\"\r\n");
    EXPECT_EQ(session.Operation(), PROFILE_RETRIEVE);
    Reply("[PROFILE]", "[PROFILE]\"RIGHT\"\r\n");
    EXPECT_EQ(observer.last.profiles, std::vector<std::string>{"RIGHT"});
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
        {"cancelled", [&] { session.CancelOperation(); }, {}},
        {"replaced by a list request", [&] { session.RequestProfileList(); }, {}},
    };
    for (const Case& c : cases) {
        observer.messages.clear();
        session.Save(path, "BASE", false, false);
        ASSERT_TRUE(session.IsBusy()) << c.what;
        Reply("[PROFILE_BEGIN]", "[PROFILE_BEGIN]\r\n");
        Reply("[OUTPUT]", "[OUTPUT]A\r\n");
        c.end();
        EXPECT_EQ(ReadFileBytes(path), "OLD\r\n") << c.what;
        EXPECT_FALSE(session.TakesEveryPacket()) << c.what;
        EXPECT_EQ(observer.messages, c.messages) << c.what;
        session.CancelOperation();
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    observer.messages.clear();
    link.sendsThatTake = 0;
    session.Save(path, "BASE", false, false);
    EXPECT_FALSE(session.IsBusy());
    EXPECT_FALSE(session.TakesEveryPacket());
    EXPECT_EQ(observer.messages,
              std::vector<std::string>{"Unable to send the [PROFILE] OUTPUT BASE message\r\nPlease check "
                                       "power and cables and try again"});
    EXPECT_EQ(ReadFileBytes(path), "OLD\r\n");
}

TEST_F(ProfileSessionTest, NamesThatWouldBreakTheCommandAreRefused) {
    Connect();
    session.Save(dir.PathOf("a.kpf"), "A\"B", false, false);
    session.Use("X\r\n[RESET]");
    session.Delete("\"", false);
    session.Load(dir.Write("we\"ird.kpf", "[OUTPUT]A\r\n"), false);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(observer.messages.size(), 4u);
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(ProfileSessionTest, LoadSendsTheFileThenStoresItUnderTheFileName) {
    Connect();
    const std::string path = dir.Write("base.kpf", "[OUTPUT]A\r\r\n[ PRDGPSMODE]X, ON\n");
    session.Load(path, true);
    EXPECT_EQ(observer.last.loadName, "BASE");
    EXPECT_EQ(Sent(), std::vector<std::string>{"[USEPROFILE]\"NONE\"\r\n"});
    Reply("[OK]", "[OK] USEPROFILE\r\n");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"[USEPROFILE]\"NONE\"\r\n", "[OUTPUT]A\r\n",
                                                "[PRDGPSMODE]X,ON\r\n", "[PROFILE]SAVEAS,\"BASE\"\r\n"}));
    Reply("[OK]", "[OK] OUTPUT\r\n");
    Reply("[OK]", "[OK]PROFILE\r\n");  // no blank: not the acknowledgement
    EXPECT_TRUE(session.IsBusy());
    Reply("[OK]", "[OK] PROFILE\r\n");
    EXPECT_EQ(observer.messages, std::vector<std::string>{"Load completed!"});
    EXPECT_EQ(Sent().back(), "[PROFILE]LISTNAME\r\n");
    EXPECT_EQ(session.Operation(), PROFILE_RETRIEVE);
    Reply("[PROFILE]", "[PROFILE]\"ROVER\",\"BASE\"\r\n");
    EXPECT_EQ(observer.last.profiles, (std::vector<std::string>{"BASE", "ROVER"}));
    EXPECT_EQ(session.State().profiles, observer.last.profiles);
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(ProfileSessionTest, RefusedDefaultsEndTheLoadWithItsMessage) {
    Connect();
    session.Load(dir.Write("base.kpf", "[OUTPUT]A\r\n"), true);
    Reply("[??]", "[??] USEPROFILE\r\n");
    EXPECT_EQ(Sent(), std::vector<std::string>{"[USEPROFILE]\"NONE\"\r\n"});
    EXPECT_EQ(observer.messages, std::vector<std::string>{"The [USERPROFILE] NONE command failed!"});
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(ProfileSessionTest, LoadFollowsThePcPortAfterItsPause) {
    receiverPort.parity = "e";
    Connect("1");
    const std::string path =
        dir.Write("rover.kpf", "[PORT]10,9600\r\n[PORT]1,14400\r\n[PORT]1,38400\r\n[OUTPUT]B\r\n");
    session.Load(path, false);
    // Port 10 is not the PC's port; the unlisted rate for port 1 is dropped.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"[PORT]10,9600\r\n", "[PORT]1,38400\r\n"}));
    Run(500);
    EXPECT_EQ(link.sent.size(), 2u);
    EXPECT_TRUE(port.reconfigures.empty());
    Run(100);
    EXPECT_EQ(port.reconfigures, std::vector<std::string>{"/dev/ttyUSB0,38400,E,ZEPH,0,0"});
    EXPECT_EQ(connection.baudRates, std::vector<int>{38400});
    EXPECT_EQ(Sent(), (std::vector<std::string>{"[PORT]10,9600\r\n", "[PORT]1,38400\r\n", "[OUTPUT]B\r\n",
                                                "[PROFILE]SAVEAS,\"ROVER\"\r\n"}));
}

TEST_F(ProfileSessionTest, APcPortThatWillNotMoveIsTold) {
    Connect("1");
    port.reconfigureTakes = false;
    session.Load(dir.Write("rover.kpf", "[PORT]1,38400\r\n"), false);
    Run(600);
    EXPECT_EQ(observer.messages, std::vector<std::string>{"Unable to set the PC's port to 38400"});
    EXPECT_TRUE(connection.baudRates.empty());
    EXPECT_EQ(Sent().back(), "[PROFILE]SAVEAS,\"ROVER\"\r\n");
}

TEST_F(ProfileSessionTest, LoadOnANetworkPausesEveryFiftyCommands) {
    Connect();
    link.serialId = -1;
    link.networkId = 5;
    std::string file;
    for (int i = 0; i < 60; ++i) file += "[OUTPUT]M" + std::to_string(i) + "\r\n";
    session.Load(dir.Write("net.kpf", file), false);
    EXPECT_EQ(link.sent.size(), 50u);
    Run(400);
    EXPECT_EQ(link.sent.size(), 50u);
    Run(100);
    EXPECT_EQ(link.sent.size(), 61u);  // ten more and the SAVEAS
}

TEST_F(ProfileSessionTest, LoadStopsAtAFailedSendWithoutStoring) {
    Connect();
    link.sendsThatTake = 1;
    session.Load(dir.Write("x.kpf", "[OUTPUT]A\r\n[OUTPUT]B\r\n[OUTPUT]C\r\n"), false);
    EXPECT_EQ(Sent(), std::vector<std::string>{"[OUTPUT]A\r\n"});
    EXPECT_EQ(observer.messages,
              (std::vector<std::string>{
                  "Unable to Load Parameter [OUTPUT]B\r\nPlease check power and cables and try again",
                  "The profile load failed!"}));
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(ProfileSessionTest, UseDeleteAndTheirReplies) {
    Connect();
    session.Use("BASE");
    EXPECT_EQ(Sent().back(), "[USEPROFILE]\"BASE\"\r\n");
    session.Delete("OTHER", false);  // busy: nothing
    EXPECT_EQ(link.sent.size(), 1u);
    Reply("[OK]", "[OK] USEPROFILE\r\n");
    EXPECT_EQ(Sent().back(), "[USEPROFILE]\r\n");
    Reply("[USEPROFILE]", "[USEPROFILE]\"BASE\"\r\n");
    EXPECT_EQ(observer.last.profileInUse, "BASE");

    session.Delete("", true);
    EXPECT_EQ(Sent().back(), "[PROFILE]DELETE,\"ALL\"\r\n");
    Reply("[OK]", "[OK] PROFILE\r\n");
    EXPECT_EQ(Sent()[link.sent.size() - 2], "[PROFILE]LISTNAME\r\n");
    EXPECT_EQ(Sent().back(), "[USEPROFILE]\r\n");
    EXPECT_EQ(session.Operation(), PROFILE_GET_IN_USE);
    Run(5000);
    EXPECT_FALSE(session.IsBusy());
    EXPECT_EQ(observer.messages, (std::vector<std::string>{"Use Profile Complete.", "Delete Succeeded"}));

    Reply("[USEPROFILE]", "[USEPROFILE]\"OTHER\"\r\n");  // no operation: still shown
    EXPECT_EQ(observer.last.profileInUse, "OTHER");
}

TEST_F(ProfileSessionTest, RefusalsEndUseAndDeleteWithTheirMessages) {
    Connect();
    session.Use("BASE");
    Reply("[??]", "[??] USEPROFILE\r\n");
    session.Delete("BASE", false);
    EXPECT_EQ(Sent().back(), "[PROFILE]DELETE,\"BASE\"\r\n");
    Reply("[??]", "[??] PROFILE\r\n");
    EXPECT_EQ(observer.messages, (std::vector<std::string>{"Load Failed ", "Delete Failed"}));
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(ProfileSessionTest, AnUnansweredRequestTimesOutSilently) {
    Connect();
    session.RequestProfileInUse();
    Run(4900);
    EXPECT_EQ(session.Operation(), PROFILE_GET_IN_USE);
    Run(100);
    EXPECT_FALSE(session.IsBusy());
    EXPECT_FALSE(timer.IsActive());
    EXPECT_TRUE(observer.messages.empty());
}

// The session carries on by itself: the observer that goes (a dialog closed) leaves the save
// running and it completes; a new handshake (the dialog shown again) does not end it either.
TEST_F(ProfileSessionTest, ASaveCarriesOnWithNoOneWatching) {
    Connect();
    const std::string path = dir.PathOf("user.kpf");
    session.Save(path, "", true, false);
    session.RemoveObserver(&observer);
    Reply("[PROFILE_BEGIN]", "[PROFILE_BEGIN]\r\n");
    Reply("[OUTPUT]", "[OUTPUT]A\r\n");
    Run(1000);
    session.StartHandshake();
    Reply("[PING]", "[PING]1\r\n");
    Run(3000);
    EXPECT_EQ(session.Operation(), PROFILE_SAVE);
    session.AddObserver(&observer);
    Reply("[PROFILE_END]", "[PROFILE_END]\r\n");
    EXPECT_EQ(ReadFileBytes(path), "[OUTPUT]A\r\r\n");
    EXPECT_EQ(observer.messages, std::vector<std::string>{"Save Complete."});
    EXPECT_FALSE(timer.IsActive());
}

}  // namespace
