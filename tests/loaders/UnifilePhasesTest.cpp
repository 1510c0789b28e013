// The multi-image download's phases driven on their own: each state's step with the T the test
// gives, and what each phase hands to its sequencer, recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/UnifileReopenPhase.h"
#include "loaders/UnifileSearchPhase.h"
#include "loaders/UnifileStateNames.h"
#include "loaders/UnifileTransferPhase.h"
#include "tests/loaders/SimUnifileHost.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingTraceOutput.h"

namespace {

using enum UnifileState::Id;

// The sequencer's side: each move a phase asks for, by the state's name.
class RecordingSequence : public UnifileSequence {
  public:
    int CurrentState() const override { return state; }
    void GoTo(int to, Event) override {
        steps.push_back(std::string("GoTo ") + UnifileStateNamesOf(to).run);
        state = to;
    }
    void ChangeState(int to) override {
        steps.push_back(std::string("ChangeState ") + UnifileStateNamesOf(to).run);
        state = to;
    }
    void Move(int to) override { state = to; }
    void RestartClock() override { steps.push_back("RestartClock"); }
    void RunAgain(Event) override { steps.push_back("RunAgain"); }
    void AfterPortSettles(std::function<void()>) override { steps.push_back("AfterPortSettles"); }
    void Fatal() override { steps.push_back("Fatal"); }
    void Refused() override { steps.push_back("Refused"); }
    void LoadError(const std::string& text) override { steps.push_back("LoadError " + text); }
    void FinishImage() override { steps.push_back("FinishImage"); }
    void LinkBack() override { steps.push_back("LinkBack"); }

    int state = -1;
    std::vector<std::string> steps;
};

class UnifilePhasesTest : public ::testing::Test {
  protected:
    explicit UnifilePhasesTest(uint8_t portKind = 1) { setup_.portKind = portKind; }
    int Count(const std::string& step) const {
        return int(std::count(sequence_.steps.begin(), sequence_.steps.end(), step));
    }

    FakeClock clock_;
    SimulatedReceiverProtocol receiver_{"1", clock_};
    SimUnifileHost host_{receiver_};
    UnifileTraceSettings settings_;
    RecordingTraceOutput output_;
    UnifileTrace trace_{settings_, output_, [] { return std::tm{}; }};
    UnifileDownloadSetup setup_;
    RecordingSequence sequence_;
};

// A silent serial receiver: from 115200 the search steps down a rate every third second and
// round to the start; the first round ends in the second ping state, the second in the
// sequencer's failure, with the port back at the start rate each time.
TEST_F(UnifilePhasesTest, TheSearchGoesRoundTheRatesTwiceThenFailsThroughItsSequencer) {
    UnifileBoardLink link(setup_, trace_, host_);
    UnifileSearchPhase search(sequence_, link, trace_, host_, clock_);
    sequence_.state = kNormalPing;
    search.States().Enter(kNormalPing);
    for (int tick = 0; tick < 5; ++tick) search.States().Tick(kNormalPing, 3);
    EXPECT_EQ(sequence_.steps, std::vector<std::string>(5, "RestartClock"));  // a fresh clock at each new rate
    search.States().Tick(kNormalPing, 3);
    ASSERT_EQ(sequence_.steps.back(), "GoTo NormalPing2");
    search.States().Enter(kNormalPing2);
    for (int tick = 0; tick < 6; ++tick) search.States().Tick(kNormalPing2, 3);
    EXPECT_EQ(Count("Fatal"), 1);
    EXPECT_EQ(Count("GoTo NormalPing2"), 1);

    const std::vector<std::string> round = {"/dev/ttyUSB0,57600,N,ZEPH,0,0", "/dev/ttyUSB0,38400,N,ZEPH,0,0",
                                            "/dev/ttyUSB0,19200,N,ZEPH,0,0", "/dev/ttyUSB0,9600,N,ZEPH,0,0",
                                            "/dev/ttyUSB0,4800,N,ZEPH,0,0",  "/dev/ttyUSB0,115200,N,ZEPH,0,0"};
    std::vector<std::string> twice = round;
    twice.insert(twice.end(), round.begin(), round.end());
    EXPECT_EQ(host_.port.configs_, twice);
    EXPECT_EQ(link.WorkingBaud(), 115200);
}

// A receiver that answers the search's ping: the rate it answered at is taken again after a
// reset, before the next image's search starts.
TEST_F(UnifilePhasesTest, TheSearchKeepsTheRateTheReceiverAnsweredAtForAfterItsReset) {
    UnifileBoardLink link(setup_, trace_, host_);
    UnifileSearchPhase search(sequence_, link, trace_, host_, clock_);
    sequence_.state = kNormalPing;
    search.States().Enter(kNormalPing);
    search.States().Tick(kNormalPing, 3);  // on to 57600
    ASSERT_TRUE(search.States().OnPing(kNormalPing));
    EXPECT_EQ(sequence_.steps.back(), "GoTo InitStateMachine");
    link.SetBaudRate(115200);  // the image's own rate, as its transfer may leave it
    host_.port.configs_.clear();
    search.States().Enter(kNormalPing);
    EXPECT_EQ(host_.port.configs_, std::vector<std::string>{"/dev/ttyUSB0,57600,N,ZEPH,0,0"});
}

struct ReopenCase {
    const char* name;
    uint8_t portKind;
    std::vector<std::string> events;  // on the host, in order
};

class UnifileReopenPhaseTest : public UnifilePhasesTest, public ::testing::WithParamInterface<ReopenCase> {
  protected:
    UnifileReopenPhaseTest() : UnifilePhasesTest(GetParam().portKind) {}
};

// The link the restart broke: closed, re-opened after the close wait, pinged once its own wait
// ends, and the receiver's answer handed back to the sequencer, which alone counts the image.
TEST_P(UnifileReopenPhaseTest, ClosesWaitsReopensAndHandsTheAnswerBack) {
    host_.ethernetSettings = "tcp:receiver:5017";
    UnifileBoardLink link(setup_, trace_, host_);
    UnifileReopenPhase reopen(sequence_, link, trace_, host_, clock_, {"[PING]"});
    sequence_.state = kWaitLinkClosed;
    reopen.States().Enter(kWaitLinkClosed);
    for (int t = 0; t < 26; ++t) reopen.States().Tick(kWaitLinkClosed, t);
    EXPECT_TRUE(sequence_.steps.empty());
    reopen.States().Tick(kWaitLinkClosed, 26);
    ASSERT_EQ(sequence_.steps, std::vector<std::string>{"GoTo WaitUSBPortOpen"});

    reopen.States().Enter(kWaitLinkReopened);
    reopen.States().Tick(kWaitLinkReopened, 10);
    EXPECT_EQ(sequence_.steps.size(), 1u);
    reopen.States().Tick(kWaitLinkReopened, 11);
    EXPECT_EQ(sequence_.steps.back(), "ChangeState WaitPingUSBPort");
    const std::string sent = receiver_.ReceivedBytes();
    EXPECT_EQ(sent.substr(sent.size() - 8), "[PING]\r\n");
    ASSERT_TRUE(reopen.States().OnPing(kWaitLinkPing));
    EXPECT_EQ(sequence_.steps.back(), "LinkBack");
    EXPECT_EQ(host_.events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Links, UnifileReopenPhaseTest,
    ::testing::Values(ReopenCase{"Usb", 7, {"close port", "open port /dev/ttyUSB0,57600,N,ZEPH,0,0"}},
                      ReopenCase{"Tcp",
                                 10,
                                 {"network [ETHVCOM]ON,0.0.0.0,0\r\n", "network [ETHVCOM]ON,0.0.0.0,0\r\n",
                                  "network [ETHVCOM]ON,0.0.0.0,0\r\n", "network [ETHVCOM]ON,0.0.0.0,0\r\n",
                                  "network [ETHVCOM]ON,0.0.0.0,0\r\n", "close network",
                                  "open network tcp:receiver:5017"}}),
    [](const ::testing::TestParamInfo<ReopenCase>& info) { return std::string(info.param.name); });

// The data window's wait: ten resends each on a fresh clock, then the sequencer's failure; and a
// refusal in any awaited reply goes to the sequencer once, the phase staying where it is.
TEST_F(UnifilePhasesTest, TheTransferResendsTenTimesThenFailsAndHandsRefusalsToItsSequencer) {
    UnifileBoardLink link(setup_, trace_, host_);
    UnifileTransferPhase transfer(sequence_, link, trace_, host_, clock_);
    sequence_.state = kWaitLoadData;
    for (int t = 0; t < 4; ++t) transfer.States().Tick(kWaitLoadData, t);
    EXPECT_TRUE(sequence_.steps.empty());
    for (int resend = 0; resend < UnifileTransferPhase::kMaxLoadDataRetries; ++resend)
        transfer.States().Tick(kWaitLoadData, 4);
    EXPECT_EQ(Count("RestartClock"), UnifileTransferPhase::kMaxLoadDataRetries);
    EXPECT_EQ(Count("Fatal"), 0);
    transfer.States().Tick(kWaitLoadData, 4);
    EXPECT_EQ(Count("Fatal"), 1);

    sequence_.steps.clear();
    sequence_.state = kWaitSetup;
    BootLoadReply refusal;
    refusal.function = ZB_SetupRep;
    refusal.pass = 0;
    refusal.address = 3;
    transfer.OnBootLoadReply("[BOOTLOADB]", refusal);
    EXPECT_EQ(sequence_.steps, std::vector<std::string>{"Refused"});
    EXPECT_EQ(sequence_.state, kWaitSetup);
}

}  // namespace
