#pragma once
// A phase of the multi-image download (the receiver's search, the image's transfer, the re-open of
// a broken link) as its sequencer drives it: the states it owns, each with a row of the phase's own
// table, entered, ticked and fed the replies and port pings that come while one of them is current.
// The state number and its clock belong to the sequencer.

#include <cstdint>
#include <span>

#include "loaders/BootLoadReply.h"
#include "loaders/LoaderStateTable.h"
#include "loaders/UnifileWaits.h"

// The boot-loader reply a state waits for, and what any other reply in it is traced as
// (formatted with the expected and the received function).
struct UnifileExpectedReply {
    uint8_t function = 0;  // 0: none
    const char* unexpected = nullptr;
    bool unexpectedIsError = false;  // else a State Machine trace
};

class UnifilePhase {
  public:
    virtual ~UnifilePhase() = default;
    virtual bool Owns(int state) const = 0;
    // The state's entry action.
    virtual void Enter(int state) = 0;
    // A timer tick at T seconds in state.
    virtual void Tick(int state, int t) = 0;
    virtual void OnReply(int state, const BootLoadReply& reply) = 0;
    // False when state takes no port ping.
    virtual bool OnPing(int state) = 0;
};

// A phase's rows on the common executor. Phase has NoteWait, the waiting and time-out texts.
template <class Phase>
class UnifilePhaseStates final : public UnifilePhase {
  public:
    using Table = LoaderStateTable<Phase, BootLoadReply, UnifileStateWait, UnifileExpectedReply>;
    using Row = typename Table::Row;

    // clock: unused by the rows' waits, which get T from the sequencer's state clock.
    UnifilePhaseStates(Phase& phase, std::span<const Row> rows, const Clock& clock)
        : rows_(rows), table_(phase, rows, clock, -1, &Phase::NoteWait) {}

    bool Owns(int state) const override {
        for (const Row& row : rows_)
            if (row.state == state) return true;
        return false;
    }
    void Enter(int state) override { table_.Enter(state); }
    void Tick(int state, int t) override {
        table_.Move(state);
        table_.Tick(t);
    }
    void OnReply(int state, const BootLoadReply& reply) override {
        table_.Move(state);
        table_.OnReply(reply);
    }
    bool OnPing(int state) override {
        table_.Move(state);
        return table_.OnPing();
    }
    // The row of the state last entered or fed.
    const Row& Current() const { return table_.Current(); }

  private:
    std::span<const Row> rows_;
    Table table_;
};
