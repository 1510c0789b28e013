#pragma once
// The input terminal's output list: sent lines and received replies, without their line ends, the
// oldest trimmed beyond 501, none added while paused.

#include <cstddef>
#include <string>

#include "shell/PaneJournal.h"

class TerminalOutput {
  public:
    static constexpr int kTrimThreshold = 500;

    // Both return what PaneJournal::Add returns: the lines trimmed from the front, or -1 when
    // paused.
    int AddLine(const std::string& text, bool incoming);
    // A received packet's bytes as one incoming line.
    int AddReceived(const char* bytes, size_t length);

    void Clear() { journal_.Clear(); }
    bool IsListening() const { return journal_.IsListening(); }
    bool ToggleListening() { return journal_.ToggleListening(); }
    const PaneJournal& Journal() const { return journal_; }

  private:
    PaneJournal journal_{kTrimThreshold};
};
