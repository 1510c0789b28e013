// Sharing a column's height among stacked tables by the rows each holds.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "views/PaneHeightShare.h"

namespace {

using Pane = PaneHeightShare::Pane;

struct ShareCase {
    const char* name;
    int height;
    std::vector<Pane> panes;
    std::vector<int> heights;
};

const ShareCase kShareCases[] = {
    // Room for every row: each gets its rows, the spare goes by rows (3:2:1 of 60).
    {"RoomForAllRows", 240, {{40, 10, 3}, {40, 10, 2}, {40, 10, 1}}, {100, 80, 60}},
    // Exactly the rows: nothing spare.
    {"ExactFit", 160, {{40, 10, 3}, {40, 10, 2}, {20, 10, 1}}, {70, 60, 30}},
    // An empty table keeps room for one row and takes spare as a table of one row.
    {"EmptyTableKeepsARow", 152, {{40, 10, 5}, {40, 10, 0}}, {100, 52}},
    // Too many rows: each keeps two, the rest goes by the rows left over (10 and 2 of 12).
    {"ShortOfRoom", 180, {{40, 10, 12}, {40, 10, 4}}, {110, 70}},
    // Not even the least rows fit: each keeps its least.
    {"NoRoomAtAll", 50, {{40, 10, 12}, {40, 10, 4}}, {60, 60}},
    // Rounding: the pixels left over go to the first panes.
    {"RoundingToTheFirst", 101, {{0, 10, 1}, {0, 10, 1}, {0, 10, 1}}, {34, 34, 33}},
};

class PaneHeightShareTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(PaneHeightShareTest, SharesTheHeightByRows) {
    const ShareCase& c = GetParam();
    const std::vector<int> heights = PaneHeightShare::Share(c.height, c.panes);
    EXPECT_EQ(heights, c.heights);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaneHeightShareTest, ::testing::ValuesIn(kShareCases),
                         [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

TEST(PaneHeightShareSumTest, TheHeightsFillTheColumnWheneverTheLeastFits) {
    const std::vector<Pane> panes = {{47, 17, 9}, {47, 17, 7}, {47, 17, 3}};
    for (int height = 3 * (47 + 2 * 17); height < 900; height += 7) {
        const std::vector<int> heights = PaneHeightShare::Share(height, panes);
        EXPECT_EQ(std::accumulate(heights.begin(), heights.end(), 0), height) << height;
        // More rows never get less room.
        EXPECT_GE(heights[0], heights[1]) << height;
        EXPECT_GE(heights[1], heights[2]) << height;
    }
}

}  // namespace
