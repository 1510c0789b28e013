/*
 * Checks the static list column rules. IsCell tests a row and column against the table's size.
 * HideWidth gives width 0 only for an existing column that is visible. ShowWidth gives the
 * requested width only for an existing column that is hidden. Every other case yields
 * std::nullopt, meaning nothing is to be changed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "widgets/ListCtrlColumnRules.h"

namespace {

// Rows and columns are valid from 0 up to one below the count, so a table with no rows or no
// columns has no cells.
TEST(ListCtrlColumnRules, CellsInsideTheTable) {
    struct Case {
        int row;
        int column;
        bool inside;
    };
    // Three rows, four columns.
    const Case cases[] = {{0, 0, true},   {2, 3, true},   {3, 0, false}, {0, 4, false},
                          {-1, 0, false}, {0, -1, false}, {2, 2, true},  {-1, -1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ListCtrlColumnRules::IsCell(c.row, c.column, 3, 4), c.inside) << c.row << "," << c.column;
    }
    EXPECT_FALSE(ListCtrlColumnRules::IsCell(0, 0, 0, 4));
    EXPECT_FALSE(ListCtrlColumnRules::IsCell(0, 0, 3, 0));
}

// Any positive width counts as visible, even 1.
TEST(ListCtrlColumnRules, HideOnlyValidVisibleColumns) {
    struct Case {
        int column;
        int width;
        std::optional<int> result;
    };
    // Five columns.
    const Case cases[] = {{1, 60, 0},
                          {4, 1, 0},
                          {1, 0, std::nullopt},
                          {1, -3, std::nullopt},
                          {5, 60, std::nullopt},
                          {-1, 60, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(ListCtrlColumnRules::HideWidth(c.column, 5, c.width), c.result)
            << c.column << " " << c.width;
    }
}

// A width of 0 or below counts as hidden, so width 1 cannot be shown again.
TEST(ListCtrlColumnRules, ShowOnlyValidHiddenColumns) {
    struct Case {
        int column;
        int width;
        int requested;
        std::optional<int> result;
    };
    const Case cases[] = {{1, 0, 70, 70},           {0, -2, 45, 45},          {1, 60, 70, std::nullopt},
                          {1, 1, 70, std::nullopt}, {5, 0, 70, std::nullopt}, {-1, 0, 70, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(ListCtrlColumnRules::ShowWidth(c.column, 5, c.width, c.requested), c.result)
            << c.column << " " << c.width;
    }
}

}  // namespace
