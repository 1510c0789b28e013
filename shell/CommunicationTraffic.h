#pragma once
// The communication pane's journal: one line for every received packet and every sent command,
// stamped with the local time of day, the oldest trimmed beyond 101, none added while paused.
// Lines are shown as one line each: a line end in a sent text is left out.

#include <cstddef>

#include "shell/PaneJournal.h"
#include "shell/TimeOfDay.h"

struct ReceiverUpdate;

class CommunicationTraffic {
  public:
    static constexpr int kTrimThreshold = 100;

    explicit CommunicationTraffic(TimeOfDayClock clock);

    // Each returns what PaneJournal::Add returns (the lines trimmed from the front), or -1 when no
    // line was added: paused, or a packet that gives no line.
    int AddReceived(const ReceiverUpdate& packet);
    int AddSent(const char* bytes, size_t count);

    void Clear() { journal_.Clear(); }
    bool IsListening() const { return journal_.IsListening(); }
    bool ToggleListening() { return journal_.ToggleListening(); }
    const PaneJournal& Journal() const { return journal_; }

  private:
    TimeOfDayClock clock_;
    PaneJournal journal_{kTrimThreshold};
};
