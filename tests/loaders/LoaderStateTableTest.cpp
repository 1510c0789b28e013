#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "loaders/LoaderStateTable.h"
#include "loaders/LoaderTimeLimit.h"
#include "tests/support/FakeClock.h"

namespace {

struct ToyReply {
    uint8_t function = 0;
};

// A loader of a few states that writes down every step the table runs, with the state's clock.
class ToyLoader {
  public:
    enum : int { kIdle = 0, kAsk, kResendWait, kWorkingWait, kOwnTick, kMovesOn, kLeaves, kNotInTable = 42 };
    static constexpr uint8_t kAnswer = 7;
    using Table = LoaderStateTable<ToyLoader, ToyReply, LoaderTimeLimit, uint8_t>;

    explicit ToyLoader(const Clock& clock) : table(*this, Rows(), clock, kIdle, &ToyLoader::Note) {}

    void Ask() { Log("ask"); }
    void AskAgain() { Log("ask again"); }
    void AskTimedOut() {
        Log("ask timed out");
        table.Enter(kResendWait);
    }
    void OnAskReply(const ToyReply& reply) {
        Log(reply.function == table.Current().reply ? "answer" : "other reply");
        if (reply.function == table.Current().reply) table.Enter(kWorkingWait);
    }
    void PingAnswered() { Log("ping answered"); }
    void Resend() { Log("resend"); }
    void GiveUp() {
        Log(std::string("give up: ") + table.Current().wait.error);
        table.Leave(kIdle);
    }
    void MissedWorking() { Log("missed working"); }
    void OwnTick(int t) { Log("own tick " + std::to_string(t)); }
    void MoveOn() { table.Enter(kAsk); }
    void LeaveNow() { table.Leave(kIdle); }
    void Note(const LoaderTimeLimit&, LoaderWaitTurn turn, int t) {
        Log((turn == LoaderWaitTurn::kResend ? "note resend " : "note time-out ") + std::to_string(t));
    }

    Table table;
    std::vector<std::string> steps;

  private:
    void Log(const std::string& step) { steps.push_back(step); }
    static const Table::Row kRows[];
    static std::span<const Table::Row> Rows();
};

using ToyWait = LoaderTimeLimit::Kind;
using Toy = ToyLoader;

const ToyLoader::Table::Row ToyLoader::kRows[] = {
    {.state = kAsk,
     .enter = &Toy::Ask,
     .reply = kAnswer,
     .onReply = &Toy::OnAskReply,
     .onPing = &Toy::PingAnswered,
     .wait = {ToyWait::kDeadline, 3},
     .resend = &Toy::AskAgain,
     .timedOut = &Toy::AskTimedOut},
    {.state = kResendWait,
     .wait = {ToyWait::kResendWait, 2, "no reply"},
     .resend = &Toy::Resend,
     .timedOut = &Toy::GiveUp},
    {.state = kWorkingWait,
     .wait = {ToyWait::kWorkingWait, 0, "no working message"},
     .resend = &Toy::MissedWorking,
     .timedOut = &Toy::GiveUp},
    {.state = kOwnTick, .tick = &Toy::OwnTick},
    {.state = kMovesOn, .enter = &Toy::MoveOn},
    {.state = kLeaves, .enter = &Toy::LeaveNow},
};

std::span<const ToyLoader::Table::Row> ToyLoader::Rows() { return kRows; }

class LoaderStateTableTest : public ::testing::Test {
  protected:
    // One tick a second, as the loaders' timers run.
    void TickSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock_.Advance(std::chrono::seconds(1));
            loader_.table.Tick();
        }
    }

    FakeClock clock_;
    ToyLoader loader_{clock_};
};

TEST_F(LoaderStateTableTest, DeadlineResendsEveryTickThenTakesItsTimeOutStepOnce) {
    ASSERT_TRUE(loader_.table.Enter(ToyLoader::kAsk));
    TickSeconds(4);
    const std::vector<std::string> expected{"ask",           "note resend 1",   "ask again",
                                            "note resend 2", "ask again",       "note resend 3",
                                            "ask again",     "note time-out 4", "ask timed out"};
    EXPECT_EQ(loader_.steps, expected);
    // The time-out step's entry started the next state's clock afresh.
    EXPECT_EQ(loader_.table.State(), ToyLoader::kResendWait);
    EXPECT_EQ(loader_.table.Clock().ElapsedSeconds(), 0);
}

TEST_F(LoaderStateTableTest, ResendWaitResendsWithAFreshClockUntilTheRetriesRunOut) {
    loader_.table.Enter(ToyLoader::kResendWait);
    std::vector<int> resendAt;
    int second = 0;
    while (loader_.table.State() == ToyLoader::kResendWait && second < 100) {
        const size_t before = loader_.steps.size();
        TickSeconds(1);
        ++second;
        for (size_t i = before; i < loader_.steps.size(); ++i)
            if (loader_.steps[i] == "resend") resendAt.push_back(second);
    }
    // Past 2 s without a reply: a resend and a fresh clock, so one every 3 s.
    ASSERT_EQ(resendAt.size(), size_t(LoaderStateClock::kMaxRetries + 1));
    for (size_t i = 0; i < resendAt.size(); ++i) EXPECT_EQ(resendAt[i], 3 * int(i + 1));
    EXPECT_EQ(loader_.steps.back(), "give up: no reply");
    EXPECT_EQ(second, 3 * int(resendAt.size() + 1));
    EXPECT_EQ(loader_.table.State(), ToyLoader::kIdle);
}

TEST_F(LoaderStateTableTest, WorkingWaitWarnsOfEachSilentPeriodAndWorkingMessagesKeepItWaiting) {
    loader_.table.Enter(ToyLoader::kWorkingWait);
    // A working message every 4 s (the engine restarts the clock): no warning ever.
    for (int i = 0; i < 10; ++i) {
        TickSeconds(4);
        loader_.table.Clock().Restart();
    }
    EXPECT_TRUE(loader_.steps.empty());
    TickSeconds(6);
    EXPECT_EQ(loader_.steps, (std::vector<std::string>{"note resend 6", "missed working"}));
    EXPECT_EQ(loader_.table.State(), ToyLoader::kWorkingWait);
}

TEST_F(LoaderStateTableTest, ReplyGoesToTheCurrentStatesStepAndAStateWithoutOneIgnoresIt) {
    // Before the first entry no row applies: nothing runs.
    loader_.table.OnReply({ToyLoader::kAnswer});
    TickSeconds(1);
    EXPECT_TRUE(loader_.steps.empty());

    loader_.table.Enter(ToyLoader::kAsk);
    loader_.table.OnReply({3});
    EXPECT_EQ(loader_.steps.back(), "other reply");
    EXPECT_EQ(loader_.table.State(), ToyLoader::kAsk);

    loader_.table.Enter(ToyLoader::kOwnTick);
    const size_t before = loader_.steps.size();
    loader_.table.OnReply({ToyLoader::kAnswer});
    EXPECT_EQ(loader_.steps.size(), before);
    EXPECT_EQ(loader_.table.State(), ToyLoader::kOwnTick);

    loader_.table.Enter(ToyLoader::kAsk);
    loader_.table.OnReply({ToyLoader::kAnswer});
    EXPECT_EQ(loader_.steps.back(), "answer");
    EXPECT_EQ(loader_.table.State(), ToyLoader::kWorkingWait);
}

TEST_F(LoaderStateTableTest, PortPingGoesToTheCurrentStatesPingStepAndTellsWhetherOneTookIt) {
    EXPECT_FALSE(loader_.table.OnPing());
    loader_.table.Enter(ToyLoader::kAsk);
    EXPECT_TRUE(loader_.table.OnPing());
    EXPECT_EQ(loader_.steps, (std::vector<std::string>{"ask", "ping answered"}));
    loader_.table.Enter(ToyLoader::kOwnTick);
    EXPECT_FALSE(loader_.table.OnPing());
    EXPECT_EQ(loader_.steps.back(), "ping answered");
    EXPECT_EQ(loader_.steps.size(), 2u);
}

TEST_F(LoaderStateTableTest, OwnTickStepGetsTheStatesElapsedSeconds) {
    loader_.table.Enter(ToyLoader::kOwnTick);
    TickSeconds(2);
    EXPECT_EQ(loader_.steps, (std::vector<std::string>{"own tick 1", "own tick 2"}));
}

TEST_F(LoaderStateTableTest, EnterTellsWhetherTheEntryActionStayedInItsState) {
    EXPECT_TRUE(loader_.table.Enter(ToyLoader::kAsk));
    EXPECT_FALSE(loader_.table.Enter(ToyLoader::kMovesOn));
    EXPECT_EQ(loader_.table.State(), ToyLoader::kAsk);
    EXPECT_FALSE(loader_.table.Enter(ToyLoader::kLeaves));
    EXPECT_EQ(loader_.table.State(), ToyLoader::kIdle);
    EXPECT_TRUE(loader_.table.Enter(ToyLoader::kNotInTable));
}

TEST_F(LoaderStateTableTest, MoveKeepsTheClockAndRunsNoEntryAction) {
    loader_.table.Enter(ToyLoader::kOwnTick);
    TickSeconds(2);
    loader_.table.Move(ToyLoader::kAsk);
    EXPECT_EQ(loader_.steps.back(), "own tick 2");
    EXPECT_EQ(loader_.table.Clock().ElapsedSeconds(), 2);
    // Still the deadline's clock: two more ticks pass its 3 s.
    TickSeconds(2);
    EXPECT_EQ(loader_.steps.back(), "ask timed out");
}

}  // namespace
