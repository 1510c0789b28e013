#pragma once
// What a traffic pane's list lacks of its journal since it last caught up: how many of its lines
// the journal trimmed and how many it added. Catching up makes the list equal to the journal, as
// following every addition one by one would.

#include <cstddef>

class PaneJournalBacklog {
  public:
    struct Plan {
        size_t removeFromFront = 0;
        // The journal's newest lines to add at the end, oldest first.
        size_t appendFromBack = 0;
    };

    // What PaneJournal::Add returned: -1 (nothing added) changes nothing.
    void Note(int trimmed);
    bool IsEmpty() const { return added_ == 0; }
    // For a list of listed lines that equalled the journal when it last caught up, and the
    // journal's present size; the backlog is empty afterwards.
    Plan Take(size_t listed, size_t journalSize);
    void Clear();

  private:
    size_t trimmed_ = 0;
    size_t added_ = 0;
};
