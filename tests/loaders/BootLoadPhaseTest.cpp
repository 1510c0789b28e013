// The single-image upload's phases on their own, under a sequencer that writes down what they ask:
// the waits they keep on the injected clock, and that a phase another one took over from (or the
// stopped upload left) no longer takes its replies.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoadHandshake.h"
#include "loaders/BootLoadRestart.h"
#include "tests/loaders/SimLoaderHost.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/FakeClock.h"

namespace {

using namespace std::chrono_literals;
using S = BootLoadStep;

class RecordingBootSequence : public BootLoadSequence, public BootLoadProtocol::Report {
  public:
    void SetState(BootLoadStep::Id state) override { states.push_back(state); }
    void Stop() override { ++stops; }
    void LogError(const std::string& text) override { errors.push_back(text); }
    void Finish() override { ++finishes; }
    void SetPcBaud(int baud) override { bauds.push_back(baud); }
    void SubscribeReplies() override {}

    void BlockNotBuilt(const BootLoadBlock&, const std::string& error) override { errors.push_back(error); }
    void WriteFailed() override { errors.push_back("write failed"); }
    void BlockSent(uint8_t, uint8_t, uint32_t, uint32_t, int) override {}
    void BlockResent(int, const BootLoadWindowSlot&) override {}

    std::vector<int> states;
    std::vector<std::string> errors;
    std::vector<int> bauds;
    int stops = 0;
    int finishes = 0;
};

BootLoadReply PhaseOkReply(uint8_t function, uint32_t address = 0) {
    BootLoadReply reply;
    reply.function = function;
    reply.pass = 1;
    reply.address = address;
    return reply;
}

FirmwareLoadOptions ChoicesFor(const char* target, uint8_t port) {
    FirmwareLoadOptions options;
    options.targetText = target;
    options.receiverPortId = port;
    options.chosenBaud = 115200;
    return options;
}

class BootLoadPhaseTest : public ::testing::Test {
  protected:
    FakeClock clock;
    SimulatedReceiverProtocol receiver{"1", clock};
    SimLoaderHost host{receiver};
    RecordingBootSequence sequence;
    BootLoadProtocol protocol{host, sequence};
};

}  // namespace

// The ping at the new speed waits for the port to settle on the timer: not one tick before the
// pause is over, and the baud wait's own time-out no longer counts once the reply came.
TEST_F(BootLoadPhaseTest, TheBaudChangeWaitsForThePortToSettleOnTheInjectedClock) {
    BootLoadSetup setup(ChoicesFor("RED5", 1));
    BootLoadHandshake handshake(setup, protocol, host, sequence, clock);
    ASSERT_TRUE(handshake.Enter(S::kWaitBaudReply));
    clock.Advance(4s);
    handshake.OnReply(PhaseOkReply(ZB_BaudRep));
    EXPECT_EQ(sequence.bauds, std::vector<int>{115200});
    EXPECT_EQ(host.timerMs_, BootLoadHandshake::kBaudSettleMs);
    // A second answer while the port settles changes nothing.
    handshake.OnReply(PhaseOkReply(ZB_BaudRep));
    EXPECT_EQ(sequence.bauds.size(), 1u);
    for (auto step : {100ms, 99ms}) {
        clock.Advance(step);
        handshake.Tick();
        EXPECT_TRUE(sequence.states.empty());
    }
    // Past the baud wait's five seconds, but the pause has ended: the ping at the new speed.
    clock.Advance(2s);
    handshake.Tick();
    EXPECT_EQ(sequence.states, std::vector<int>{S::kWaitPingAtNewBaud});
    EXPECT_TRUE(sequence.errors.empty());
}

TEST_F(BootLoadPhaseTest, AnUnansweredBaudChangeStopsPastFiveSecondsWithTheStatesNumber) {
    BootLoadSetup setup(ChoicesFor("RED5", 1));
    BootLoadHandshake handshake(setup, protocol, host, sequence, clock);
    ASSERT_TRUE(handshake.Enter(S::kWaitBaudReply));
    clock.Advance(5s);
    handshake.Tick();
    EXPECT_TRUE(sequence.errors.empty());
    clock.Advance(1s);
    handshake.Tick();
    EXPECT_EQ(sequence.errors, std::vector<std::string>{"No reply from Unit at state 4"});
}

// A text reply counts only in its own state of a phase that runs: once the phase is left (the
// upload stopped, or another phase took over) a late "[VERSION]" or hand-over answer is ignored.
TEST_F(BootLoadPhaseTest, ALeftPhaseTakesNoLateTextReply) {
    const struct {
        S::Id state;
        bool leave;
        bool moves;
    } cases[] = {{S::kWaitVersion, false, true},
                 {S::kWaitVersion, true, false},
                 {S::kWaitHandOver, false, true},
                 {S::kWaitHandOver, true, false},
                 {S::kWaitBootPing, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state) * 10 + c.leave);
        RecordingBootSequence fresh;
        BootLoadSetup setup(ChoicesFor("RED5", 1));
        BootLoadHandshake handshake(setup, protocol, host, fresh, clock);
        handshake.Enter(c.state);
        if (c.leave) handshake.Leave();
        handshake.OnVersionText("BOOT1, 1.1.5");
        handshake.OnHandOverText("PING,NAV_PROG");
        EXPECT_EQ(!fresh.states.empty(), c.moves);
        EXPECT_EQ(handshake.LongBuffer(), c.moves && c.state == S::kWaitVersion);
        EXPECT_EQ(handshake.State(), c.leave ? S::kIdle : c.state);
    }
}

// The reset's wait: the navigation board's unanswered reset stops past five seconds; the final
// reset follows past two seconds unless the link is USB, where the restarted unit is pinged.
TEST_F(BootLoadPhaseTest, TheResetWaitByBoardAndLink) {
    const struct {
        const char* target;
        uint8_t port;
        int seconds;
        std::vector<int> states;
        std::vector<std::string> errors;
    } cases[] = {
        {"RED5", 1, 3, {S::kWaitFinalReset}, {}},
        {"RED5", 7, 3, {}, {}},
        {"RED5", 7, 6, {}, {"No reply from Unit at state 11"}},
        {"PIO", 2, 3, {S::kWaitFinalReset}, {}},
        {"PIO", 7, 40, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.port) + " " + std::to_string(c.seconds));
        RecordingBootSequence fresh;
        BootLoadSetup setup(ChoicesFor(c.target, c.port));
        BootLoadRestart restart(setup, protocol, host, fresh, clock);
        ASSERT_TRUE(restart.Enter(S::kWaitResetReply));
        for (int s = 0; s < c.seconds && fresh.states.empty() && fresh.errors.empty(); ++s) {
            clock.Advance(1s);
            restart.Tick();
        }
        EXPECT_EQ(fresh.states, c.states);
        EXPECT_EQ(fresh.errors, c.errors);
    }
}
