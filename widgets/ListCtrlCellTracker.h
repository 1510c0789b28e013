#pragma once
// Which cells of a report list an update pass wrote, so that the cells written in the pass
// before and not in this one can be emptied. Cells are kept in writing order; repeats count.

#include <vector>

class ListCtrlCellTracker {
  public:
    struct Cell {
        int row;
        int column;
        bool operator==(const Cell&) const = default;
    };

    // Starts a pass: the cells written so far become the previous pass's.
    void BeginPass();
    void Record(int row, int column);
    // The cells of the previous pass not written in this one, in the previous pass's order.
    std::vector<Cell> StaleCells() const;

    const std::vector<Cell>& Current() const { return current_; }
    const std::vector<Cell>& Previous() const { return previous_; }

  private:
    std::vector<Cell> current_;
    std::vector<Cell> previous_;
};
