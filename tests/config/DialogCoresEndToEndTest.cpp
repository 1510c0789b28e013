// The almanac, profile and quick-start sessions over the real configurator and serial port
// against the simulated receiver on a pseudo-terminal, with the receiver model and its feed; their
// clocks and timers are fakes the test moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receiversetup/AlmanacSession.h"
#include "profiles/ProfileSession.h"
#include "receiversetup/QuickStartSession.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "model/ReceiverModelFeed.h"
#include "tests/config/RecordingAlmanacObserver.h"
#include "tests/config/RecordingProfileObserver.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeReceiverConnection.h"
#include "tests/support/FakeReceiverPortControl.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestReceiverModel.h"

namespace {

// The window services on the configurator, with the receiver model and its feed that bring the
// sessions their replies.
struct ModelServices {
    // The services bind the configurator's link and events with this struct's own prompter and
    // model, which are declared before them and so are built first.
    ModelServices(MessageRouter& router, CQZTFlexIOConfigurator& configurator)
        : services{router, configurator.Link(), configurator.Events(), prompter, model} {}

    ScriptedPrompter prompter;
    TestReceiverModel model;
    const ReceiverWindowServices services;
    // Declared last, so the services and model it takes already exist; it hands the model the
    // replies that reach the configurator.
    ReceiverModelFeed feed{services, model};
};

// The profile session on the configurator.
struct LinkedProfileSession : ModelServices {
    // The session gets the real services but fake port control, connection, timer and port
    // settings, all declared above it so they are built before it.
    LinkedProfileSession(MessageRouter& router, CQZTFlexIOConfigurator& configurator, const Clock& clock)
        : ModelServices(router, configurator),
          session(services, port, connection, receiverPort, timer, clock) {
        session.AddObserver(&observer);
    }
    ~LinkedProfileSession() { session.RemoveObserver(&observer); }

    FakeReceiverPortControl port;
    FakeReceiverConnection connection;
    ReceiverPortSettings receiverPort;
    FakeRepeatingTimer timer;
    ProfileSession session;
    RecordingProfileObserver observer;
};

class DialogCoresEndToEndTest : public ::testing::Test {
  protected:
    // Opens the pseudo-terminal's slave end at 115200 on the receiver channel; every test talks to
    // the simulated receiver through this input, and TearDown closes it.
    void SetUp() override {
        ASSERT_TRUE(configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel)
                        .OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,1", false));
    }
    void TearDown() override {
        configurator.Channel(CQZTFlexIOConfigurator::kReceiverChannel).CloseSerialInput();
    }

    ScopedQueueRouter router;
    PtyReceiver receiver{"1"};
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    FakeClock clock;
    TempDirectory dir;
};

TEST_F(DialogCoresEndToEndTest, SavedAlmanacIsTheFrameTheReceiverSentAndInjectsBack) {
    ScriptedPrompter prompter;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed feed{services, model};
    RecordingAlmanacObserver observer;
    AlmanacSession exchange(services);
    exchange.AddObserver(&observer);

    const std::string path = dir.PathOf("receiver.alm");
    exchange.Save(path);
    // The save runs over the queue; draining until the operation is back to ALM_NONE waits for the
    // whole exchange.
    ASSERT_TRUE(router.DrainUntil([&] { return exchange.Operation() == ALM_NONE; }));
    ASSERT_EQ(observer.messages, std::vector<std::string>{"Saving GPS Almanac data completed!"});

    const std::string sent = receiver.SentBytes();
    const size_t start = sent.find("[ALM1B]");
    ASSERT_NE(start, std::string::npos);
    // The two bytes after the seven-character tag are a little-endian length: bytes 0x10 and 0x01
    // give 272, and the frame taken is 7 + 272 + 7 = 286 bytes from the tag on.
    const size_t length = uint8_t(sent[start + 7]) | (size_t(uint8_t(sent[start + 8])) << 8);
    const std::string frame = sent.substr(start, 7 + length + 7);
    EXPECT_EQ(ReadFileBytes(path), frame);

    // Injecting sends the saved file back, and the last line the simulator received must be that
    // same frame.
    exchange.Inject(path);
    ASSERT_TRUE(router.DrainUntil([&] { return exchange.Operation() == ALM_NONE; }));
    EXPECT_EQ(observer.messages.back(), "Injecting GPS Almanac data completed!");
    const std::vector<std::string> lines = receiver.Protocol().Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), frame);
}

TEST_F(DialogCoresEndToEndTest, ProfileSavedWhileTheReceiverStreamsHoldsOnlyProfileLines) {
    // The listing arrives with NMEA, a binary frame, a ping reply and an acknowledgement inside it.
    receiver.Protocol().Handle("PROFILE", [](SimReceiverState& rx, const SimCommand&) {
        return "[OK] PROFILE\r\n[PROFILE_BEGIN]\r\n[OUTPUT]PVT1B,ONTIME,1*5A3C\r\n" +
               SimulatedReceiverProtocol::NmeaSentence(
                   "GPGGA,120000,3330.0,S,15115.0,E,1,08,1.0,42.5,M,,M,,") +
               rx.BuildOutput("PVT1B") + "[PRDGPSMODE]WAASEGNOS,ON*1B2C\r\n[PING]1\r\n[OK]OUTPUT\r\n" +
               "[PORT]1,115200,N*0F1E\r\n[PROFILE_END]\r\n";
    });
    LinkedProfileSession linked(router, configurator, clock);
    ProfileSession& session = linked.session;
    session.StartHandshake();
    ASSERT_TRUE(router.DrainUntil([&] { return linked.model.State().replies.contains("[PING]"); }));
    // Ticks at the session's own period, at most forty times, until the handshake stops running.
    for (int tick = 0; tick < 40 && session.HandshakeRunning(); ++tick) {
        clock.Advance(std::chrono::milliseconds(ProfileSession::kTickMs));
        linked.timer.Fire();
    }
    ASSERT_TRUE(session.ReceiverFound());

    const std::string path = dir.Write("user.kpf", "OLD\r\n");
    // The file already holds "OLD", so the expected content shows it is replaced; only the lines
    // between the markers that are profile settings are kept, each without its "*" checksum and
    // ending "\r\r\n".
    session.Save(path, "", true, true);
    ASSERT_TRUE(router.DrainUntil([&] { return !session.IsBusy(); }));
    EXPECT_EQ(linked.observer.messages, std::vector<std::string>{"Save Complete."});
    EXPECT_EQ(ReadFileBytes(path),
              "[OUTPUT]PVT1B,ONTIME,1\r\r\n[PRDGPSMODE]WAASEGNOS,ON\r\r\n[PORT]1,115200,N\r\r\n");
    // Once the save is done the session no longer takes every packet.
    EXPECT_FALSE(session.TakesEveryPacket());
}

TEST_F(DialogCoresEndToEndTest, ProfileLoadIsStoredOnTheReceiver) {
    LinkedProfileSession linked(router, configurator, clock);
    ProfileSession& session = linked.session;

    // The spaces after "]" and after the comma are gone on the receiver, the profile is named from
    // the file's name in capitals, and the saved list is then requested again and includes
    // "FIELD".
    session.Load(dir.Write("field.kpf", "[OUTPUT]PVT1B,ONTIME,1\r\r\n[PRDGPSMODE] WAASEGNOS, ON\r\r\n"),
                 true);
    ASSERT_TRUE(router.DrainUntil([&] { return session.Operation() == PROFILE_NONE; }));
    EXPECT_EQ(linked.observer.messages, std::vector<std::string>{"Load completed!"});
    EXPECT_EQ(session.State().profiles, (std::vector<std::string>{"BASE", "FIELD", "ROVER"}));
    EXPECT_EQ(receiver.Protocol().Lines(),
              (std::vector<std::string>{"[USEPROFILE]\"NONE\"\r\n", "[OUTPUT]PVT1B,ONTIME,1\r\n",
                                        "[PRDGPSMODE]WAASEGNOS,ON\r\n", "[PROFILE]SAVEAS,\"FIELD\"\r\n",
                                        "[PROFILE]LISTNAME\r\n"}));
}

// Counts what the quick-start session tells.
struct CountingQuickStartObserver : QuickStartSessionObserver {
    // Counts notifications, so the test can wait for the next one after each tick.
    void OnQuickStartState(const QuickStartState&) override { ++told; }
    int told = 0;
};

TEST_F(DialogCoresEndToEndTest, QuickStartRunsToCompletion) {
    const ModelServices linked(router, configurator);
    FakeRepeatingTimer timer;
    QuickStartSession session(linked.services, timer, clock);
    CountingQuickStartObserver observer;
    session.AddObserver(&observer);

    // Latitude -33.5, longitude 151.25, height 42.5 with the datum; the session starts polling
    // once its timer is active.
    session.Start({-33.5, 151.25, 42.5}, "ITRF");
    ASSERT_TRUE(router.DrainUntil([&] { return timer.IsActive(); }));
    // Each of up to four polls advances the clock one poll period, fires the timer and drains
    // until the observer is told again.
    for (int poll = 1; poll <= 4 && timer.IsActive(); ++poll) {
        clock.Advance(std::chrono::milliseconds(QuickStartSession::kPollMs));
        const int told = observer.told;
        timer.Fire();
        ASSERT_TRUE(router.DrainUntil([&] { return observer.told > told; }));
    }
    session.RemoveObserver(&observer);
    const QuickStartState& state = session.State();
    EXPECT_EQ(state.status, "Quick start completed!");
    EXPECT_EQ(state.progress, 100);
    EXPECT_TRUE(state.closeEnabled);
    const std::vector<std::string> lines = receiver.Protocol().Lines();
    ASSERT_EQ(lines.size(), 5u);
    // Coordinates go out as degrees, minutes and seconds: -33.5 becomes -33,30,0.000000 and 151.25
    // becomes 151,15,0.000000, with the height at six decimals.
    EXPECT_EQ(lines[0], "[QJVQUICKSTART]START,-33,30,0.000000,151,15,0.000000,42.500000,ITRF\r\n");
}

}  // namespace
