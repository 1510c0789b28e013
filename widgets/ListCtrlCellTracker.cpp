/*
 * Records the cells each update pass writes, and compares the pass in progress with the one before
 * it.
 */
#include "widgets/ListCtrlCellTracker.h"

#include <algorithm>

void ListCtrlCellTracker::BeginPass() {
    previous_ = std::move(current_);
    // A moved-from vector is valid but unspecified, so it is emptied before the new pass records
    // into it.
    current_.clear();
}

void ListCtrlCellTracker::Record(int row, int column) { current_.push_back(Cell{row, column}); }

std::vector<ListCtrlCellTracker::Cell> ListCtrlCellTracker::StaleCells() const {
    std::vector<Cell> stale;
    for (const Cell& cell : previous_) {
        if (std::find(current_.begin(), current_.end(), cell) == current_.end()) stale.push_back(cell);
    }
    return stale;
}
