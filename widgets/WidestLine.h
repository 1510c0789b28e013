#pragma once
// The widest of the lines a running log keeps, as lines are added at the end (the last one perhaps
// growing) and dropped from the front: each line measured once, the widest known at once. Qt-free.

#include <cstdint>
#include <deque>

class WidestLine {
  public:
    // The width of the line of that serial: one above every serial given before, or the newest again
    // (it grew).
    void Set(uint64_t serial, double width);
    // The lines before this serial are gone.
    void DropBefore(uint64_t serial);
    // Zero when no line is kept.
    double Widest() const { return lines_.empty() ? 0.0 : lines_.front().width; }
    void Clear() { lines_.clear(); }

  private:
    struct Line {
        uint64_t serial = 0;
        double width = 0;
    };
    // Oldest first, each narrower than every line before it: a line with a wider or as wide one
    // after it can never be the widest again.
    std::deque<Line> lines_;
};
