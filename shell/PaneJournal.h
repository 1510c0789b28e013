#pragma once
// The lines of a pane's traffic list (the communication pane, the input terminal): appended at the
// end, trimmed from the front, added only while the pane is listening.

#include <deque>
#include <string>

class PaneJournal {
  public:
    struct Line {
        int image = 0;
        int selectedImage = 0;
        std::string text;
    };

    // Before each addition the oldest lines go while more than trimThreshold remain, so the
    // journal holds at most trimThreshold + 1 lines.
    explicit PaneJournal(int trimThreshold);

    // Returns how many of the oldest lines were removed to make room, or -1 when the line was not
    // added because the pane is paused.
    int Add(Line line);
    void Clear() { lines_.clear(); }

    bool IsListening() const { return listening_; }
    // Pauses a listening journal, resumes a paused one; returns the new state.
    bool ToggleListening();

    const std::deque<Line>& Lines() const { return lines_; }

  private:
    size_t trimThreshold_;
    bool listening_ = true;
    std::deque<Line> lines_;
};
