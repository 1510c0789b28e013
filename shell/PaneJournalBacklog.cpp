#include "shell/PaneJournalBacklog.h"

#include <algorithm>

void PaneJournalBacklog::Note(int trimmed) {
    if (trimmed < 0) return;
    trimmed_ += size_t(trimmed);
    ++added_;
}

PaneJournalBacklog::Plan PaneJournalBacklog::Take(size_t listed, size_t journalSize) {
    // Lines added and trimmed again within the backlog are never listed.
    const Plan plan{std::min(trimmed_, listed), std::min(added_, journalSize)};
    Clear();
    return plan;
}

void PaneJournalBacklog::Clear() {
    trimmed_ = 0;
    added_ = 0;
}
