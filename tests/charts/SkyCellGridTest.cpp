/*
 * Checks SkyCellGrid, which files a value by sky direction into cells five degrees wide in azimuth
 * and in elevation and keeps each cell's count and mean. The parameterised cases fix which cell a
 * direction falls in and which directions Add refuses. The last test covers accumulation, lookup
 * by CellAt, and Clear.
 */
#include "charts/SkyCellGrid.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One direction, whether Add should take it, and the cell indices expected when it does.
struct CellCase {
    double azimuthDeg, elevationDeg;
    bool taken;
    int azimuthIndex, elevationIndex;
};

class SkyCellGridCells : public testing::TestWithParam<CellCase> {};

TEST_P(SkyCellGridCells, PutsADirectionInItsFiveDegreeCell) {
    const CellCase& c = GetParam();
    SkyCellGrid grid;
    // Add reports whether it took the value; the value 40 has no bearing on which cell is used.
    EXPECT_EQ(grid.Add(c.azimuthDeg, c.elevationDeg, 40.0), c.taken);
    const std::vector<SkyCellGrid::Cell> cells = grid.Cells();
    if (!c.taken) {
        EXPECT_TRUE(cells.empty());
        return;
    }
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].azimuthIndex, c.azimuthIndex);
    EXPECT_EQ(cells[0].elevationIndex, c.elevationIndex);
}

const double kNoDirection = std::numeric_limits<double>::quiet_NaN();

// Azimuth wraps: 360 lands in cell 0 and −10 in cell 70 (350 / 5). Elevation 90 lands in the top
// cell 17, not 18. Elevations below 0 or above 90, and NaN in either angle, are refused.
INSTANTIATE_TEST_SUITE_P(Directions, SkyCellGridCells,
                         testing::Values(CellCase{0, 0, true, 0, 0}, CellCase{4.99, 4.99, true, 0, 0},
                                         CellCase{5, 5, true, 1, 1}, CellCase{359.9, 45, true, 71, 9},
                                         CellCase{360, 45, true, 0, 9}, CellCase{-10, 12, true, 70, 2},
                                         CellCase{123, 90, true, 24, 17}, CellCase{10, -0.1, false, 0, 0},
                                         CellCase{10, 90.1, false, 0, 0}, CellCase{kNoDirection, 10, false, 0, 0},
                                         CellCase{10, kNoDirection, false, 0, 0}));

TEST(SkyCellGrid, KeepsTheMeanAndCountOfEachCell) {
    SkyCellGrid grid;
    grid.Add(12, 31, 40);
    grid.Add(14, 34, 44);
    grid.Add(16, 31, 30);
    // A NaN value is refused and leaves the cell's mean and count alone.
    EXPECT_FALSE(grid.Add(16, 31, std::numeric_limits<double>::quiet_NaN()));
    // (12, 31) and (14, 34) both fall in cell (2, 6), giving mean (40 + 44) / 2 = 42 and count 2.
    // (16, 31) falls in cell (3, 6), which is where (19.9, 30) looks.
    const std::optional<SkyCellGrid::Cell> first = grid.CellAt(11, 33);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->mean, 42.0);
    EXPECT_EQ(first->count, 2);
    const std::optional<SkyCellGrid::Cell> second = grid.CellAt(19.9, 30);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->mean, 30.0);
    // Nothing was added near azimuth 200, so no cell is found there.
    EXPECT_FALSE(grid.CellAt(200, 30));
    EXPECT_EQ(grid.Cells().size(), 2u);
    grid.Clear();
    EXPECT_TRUE(grid.Cells().empty());
}

}  // namespace
