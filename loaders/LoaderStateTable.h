#pragma once
// The executor every progress-dialog loader runs on: one row per state (its entry action, the reply
// it awaits and the step that takes a reply, the step an answered port ping takes, its wait with
// the resend on each waiting tick and the step at the time-out, or a tick step of its own), the
// current state and the state's clock. The engine keeps its timer, its links and its protocol; the
// table says which of its steps runs. Qt-free; time from the injected clock.

#include <span>

#include "loaders/LoaderStateClock.h"

// What a tick of a wait decided.
enum class LoaderWaitTurn { kGoOn, kResend, kTimedOut };

template <class Owner, class Reply, class Wait, class Expected>
struct LoaderStateRow {
    using Step = void (Owner::*)();
    using ReplyStep = void (Owner::*)(const Reply& reply);
    using TickStep = void (Owner::*)(int elapsedSeconds);

    int state = -1;
    Step enter = nullptr;
    // What the state waits for, for its reply step to check.
    Expected reply = {};
    ReplyStep onReply = nullptr;
    // The receiver's answer to a port ping ("[PING]", "[PIOPING]") in this state.
    Step onPing = nullptr;
    // Decides each tick's turn (Wait::Active, Wait::Turn); resend runs on a resend turn, timedOut
    // on the time-out.
    Wait wait = {};
    Step resend = nullptr;
    Step timedOut = nullptr;
    // The state's own tick, where its wait is not of a common shape.
    TickStep tick = nullptr;
};

template <class Owner, class Reply, class Wait, class Expected>
class LoaderStateTable {
  public:
    using Row = LoaderStateRow<Owner, Reply, Wait, Expected>;
    // Hears each turn of a wait before its step runs (the waiting and time-out texts).
    using WaitNote = void (Owner::*)(const Wait& wait, LoaderWaitTurn turn, int elapsedSeconds);

    LoaderStateTable(Owner& owner, std::span<const Row> rows, const Clock& clock, int state,
                     WaitNote note = nullptr)
        : owner_(owner), rows_(rows), clock_(clock), note_(note), state_(state) {}
    LoaderStateTable(const LoaderStateTable&) = delete;
    LoaderStateTable& operator=(const LoaderStateTable&) = delete;

    int State() const { return state_; }
    const Row& Current() const { return RowOf(state_); }
    LoaderStateClock& Clock() { return clock_; }

    // A new state: its clock starts and its entry action runs. False when that action entered
    // another state or the machine left the state (Leave).
    bool Enter(int state) {
        state_ = state;
        const int64_t entry = clock_.Enter();
        if (const auto enter = Current().enter) (owner_.*enter)();
        return clock_.StillIn(entry);
    }
    // A new state without its entry action; its clock runs on.
    void Move(int state) { state_ = state; }
    // The machine stops (or jumps) without an entry: an entry action running now has moved on.
    void Leave(int state) {
        state_ = state;
        clock_.Leave();
    }

    void Tick() { Tick(clock_.ElapsedSeconds()); }
    void Tick(int elapsedSeconds) {
        const Row& row = Current();
        if (!row.wait.Active()) {
            if (row.tick != nullptr) (owner_.*row.tick)(elapsedSeconds);
            return;
        }
        const LoaderWaitTurn turn = row.wait.Turn(clock_, elapsedSeconds);
        if (turn == LoaderWaitTurn::kGoOn) return;
        if (note_ != nullptr) (owner_.*note_)(row.wait, turn, elapsedSeconds);
        const auto step = turn == LoaderWaitTurn::kResend ? row.resend : row.timedOut;
        if (step != nullptr) (owner_.*step)();
    }

    // A reply goes to the current state's reply step; a state with none ignores it.
    void OnReply(const Reply& reply) {
        if (const auto onReply = Current().onReply) (owner_.*onReply)(reply);
    }

    // A port ping's answer goes to the current state's ping step; false when it has none.
    bool OnPing() {
        const auto onPing = Current().onPing;
        if (onPing == nullptr) return false;
        (owner_.*onPing)();
        return true;
    }

  private:
    const Row& RowOf(int state) const {
        // Before the first entry, and for any number outside the table: a state that does nothing.
        static const Row kNoState{};
        for (const Row& row : rows_)
            if (row.state == state) return row;
        return kNoState;
    }

    Owner& owner_;
    std::span<const Row> rows_;
    LoaderStateClock clock_;
    WaitNote note_;
    int state_;
};
