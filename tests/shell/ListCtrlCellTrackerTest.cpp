/*
 * Checks the list control's cell tracker. It records the cells each drawing pass writes, and
 * BeginPass makes the current list the previous one and starts an empty current list. StaleCells
 * lists the previous cells not written again, in their previous order with repeats kept.
 */
#include <gtest/gtest.h>

#include <vector>

#include "widgets/ListCtrlCellTracker.h"

namespace {

using Cell = ListCtrlCellTracker::Cell;

// A cell matches only on both row and column, so (1,2) and (2,1) are different cells.
TEST(ListCtrlCellTracker, StaleCellsAreThePreviousPassesCellsNotWrittenAgain) {
    struct Case {
        const char* name;
        std::vector<Cell> previous;
        std::vector<Cell> current;
        std::vector<Cell> stale;
    };
    const Case cases[] = {
        {"one cell dropped", {{0, 0}, {0, 1}}, {{0, 0}}, {{0, 1}}},
        {"all written again, other order", {{0, 0}, {1, 2}}, {{1, 2}, {0, 0}}, {}},
        {"nothing written now", {{2, 1}, {0, 3}}, {}, {{2, 1}, {0, 3}}},
        {"first pass", {}, {{0, 0}}, {}},
        {"repeats kept in previous order", {{1, 1}, {0, 0}, {1, 1}}, {{0, 0}}, {{1, 1}, {1, 1}}},
        {"row and column not swapped", {{1, 2}}, {{2, 1}}, {{1, 2}}},
    };
    for (const Case& c : cases) {
        ListCtrlCellTracker tracker;
        for (const Cell& cell : c.previous) tracker.Record(cell.row, cell.column);
        tracker.BeginPass();
        for (const Cell& cell : c.current) tracker.Record(cell.row, cell.column);
        EXPECT_EQ(tracker.StaleCells(), c.stale) << c.name;
        EXPECT_EQ(tracker.Previous(), c.previous) << c.name;
        EXPECT_EQ(tracker.Current(), c.current) << c.name;
    }
}

// Only one earlier pass is kept: BeginPass discards whatever was previous.
TEST(ListCtrlCellTracker, EachPassForgetsThePassBeforeThePrevious) {
    ListCtrlCellTracker tracker;
    tracker.Record(0, 0);
    tracker.BeginPass();
    tracker.Record(1, 1);
    tracker.BeginPass();
    tracker.Record(2, 2);
    EXPECT_EQ(tracker.Previous(), (std::vector<Cell>{{1, 1}}));
    EXPECT_EQ(tracker.StaleCells(), (std::vector<Cell>{{1, 1}}));

    // A pass that writes nothing leaves nothing to clear after the next.
    tracker.BeginPass();
    // The first BeginPass moves (2,2) into the previous list; the second replaces it with the
    // empty pass.
    tracker.BeginPass();
    EXPECT_TRUE(tracker.Previous().empty());
    EXPECT_TRUE(tracker.StaleCells().empty());
}

}  // namespace
