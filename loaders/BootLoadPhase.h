#pragma once
// One phase of the single-image upload as its sequencer drives it: the states it owns, entered
// one at a time, ticked, fed the boot loader's replies and the port ping's answer, and left when
// another phase takes over or the upload stops. BootLoadPhaseTable runs a phase's states from its
// own rows of the loaders' state table, with its own state clock.

#include <span>
#include <string>

#include "loaders/BootLoadReply.h"
#include "loaders/BootLoadSequence.h"
#include "loaders/BootLoadStep.h"
#include "loaders/BootLoaderErrorTitles.h"
#include "loaders/LoaderStateTable.h"
#include "loaders/LoaderTimeLimit.h"
#include "message/TextHelpers.h"
#include "platform/Clock.h"

class BootLoadPhase {
  public:
    virtual ~BootLoadPhase() = default;

    // kIdle while another phase runs.
    virtual BootLoadStep::Id State() const = 0;
    virtual bool Owns(BootLoadStep::Id state) const = 0;
    // Runs the state's entry action; false when that action entered another state or stopped.
    virtual bool Enter(BootLoadStep::Id state) = 0;
    virtual void Leave() = 0;
    virtual void Tick() = 0;
    virtual void OnReply(const BootLoadReply& reply) = 0;
    // False when the state takes no port ping.
    virtual bool OnPing() = 0;
};

template <class Phase>
class BootLoadPhaseTable : public BootLoadPhase {
  public:
    using Table = LoaderStateTable<Phase, BootLoadReply, LoaderTimeLimit, uint8_t>;

    BootLoadStep::Id State() const override { return BootLoadStep::Id(table_.State()); }
    bool Owns(BootLoadStep::Id state) const override {
        for (const typename Table::Row& row : rows_)
            if (row.state == state) return true;
        return false;
    }
    bool Enter(BootLoadStep::Id state) override { return table_.Enter(state); }
    void Leave() override { table_.Leave(BootLoadStep::kIdle); }
    void Tick() override { table_.Tick(); }
    void OnReply(const BootLoadReply& reply) override { table_.OnReply(reply); }
    bool OnPing() override { return table_.OnPing(); }

  protected:
    BootLoadPhaseTable(Phase& phase, std::span<const typename Table::Row> rows, BootLoadSequence& sequence,
                       const Clock& clock)
        : sequence_(sequence), rows_(rows), table_(phase, rows, clock, BootLoadStep::kIdle) {}

    // True for the awaited function with an ok status; its refusal stops the upload.
    bool Answered(const BootLoadReply& reply) {
        if (reply.function != table_.Current().reply) return false;
        if (reply.Ok()) return true;
        // Refusal codes without a title are ignored.
        if (const char* title = BootLoaderErrorTitle(reply.address)) sequence_.LogError(title);
        return false;
    }
    // Time-out steps: the wait's own error, or the state's number.
    void StopOnTimeOut() { sequence_.LogError(table_.Current().wait.error); }
    void StopWithNoReply() { sequence_.LogError(NoReplyText()); }
    std::string NoReplyText() const { return FormatString("No reply from Unit at state %d", int(State())); }

    BootLoadSequence& sequence_;
    std::span<const typename Table::Row> rows_;
    Table table_;
};
