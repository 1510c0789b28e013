#pragma once
// How panes of tables stacked in one column share its height by what they hold: each gets room
// for its rows when the column has it, the spare height goes to the panes in proportion to their
// rows, and when rows do not fit every pane keeps a few rows and the rest is shared by the rows
// that are left over.

#include <vector>

class PaneHeightShare {
  public:
    struct Pane {
        int overhead = 0;   // caption, header, frame and scroll bar: all but the rows
        int rowHeight = 1;  // above 0
        int rows = 0;
    };
    // Rows every pane keeps however many the others have; an empty pane keeps one.
    static constexpr int kLeastRows = 2;

    // The panes' heights, in their order, summing to height when it is above what their
    // overheads and least rows need (then each is that least).
    static std::vector<int> Share(int height, const std::vector<Pane>& panes);
};
