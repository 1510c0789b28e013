#pragma once
// Appends to the scrolling log edit gathered for one update: what the box shows after the batch
// is put in is exactly what it would show after each appending AddText in turn, with the maximum
// that call had. Line ends are kept as the edit's document keeps them, each CR LF, LF or lone CR
// of one text a single LF (a CR ending one text and an LF starting the next are two line ends).

#include <string>
#include <string_view>

class ScrollEditBatch {
  public:
    // What to do to the box: remove its first linesToDrop lines (all of its text when that is its
    // whole line count or more), then add text at its end.
    struct Plan {
        int linesToDrop = 0;
        std::u16string text;
    };

    // One appending AddText with the given maximum. boxLines is the box's line count as it is
    // now; only the first call after a Take reads it, as the box does not change meanwhile.
    void Append(std::u16string_view text, int maxLines, int boxLines);
    bool IsEmpty() const { return empty_; }
    // The box's line count once the plan is carried out.
    int LineCount() const;
    // The plan for what was appended since the last Take; the batch is empty afterwards.
    Plan Take();
    void Clear();

  private:
    // Removes the first count lines of what the box would show.
    void DropLines(int count);

    bool empty_ = true;
    int boxLines_ = 0;
    int boxLinesDropped_ = 0;
    std::u16string text_;
    int textLineEnds_ = 0;
};
