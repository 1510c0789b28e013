/*
 * Checks the list control's cell colour table. A column colour is stored as an entry whose row is
 * kWholeColumn. A cell entry beats its column entry whichever was set first. Setting an existing
 * key again updates that entry in place, and cells with no entry resolve to black on white. The
 * last test pins ColorRef's packing, with red in the low byte.
 */
#include <gtest/gtest.h>

#include "tests/shell/ListCtrlTestColors.h"
#include "widgets/ColorRef.h"
#include "widgets/ListCtrlCellColors.h"

namespace {

// A light grey, 0xF5F5F5.
constexpr uint32_t kShade = ColorRef::Rgb(245, 245, 245);

struct Expected {
    int row;
    int column;
    uint32_t text;
    uint32_t background;
};

void ExpectColors(const ListCtrlCellColors& colors, std::initializer_list<Expected> cells) {
    for (const Expected& e : cells) {
        const ListCtrlCellColors::Colors c = colors.Resolve(e.row, e.column);
        EXPECT_EQ(c.text, e.text) << "text of " << e.row << "," << e.column;
        EXPECT_EQ(c.background, e.background) << "background of " << e.row << "," << e.column;
    }
}

// Only the exact row and column take the cell colour. Other rows of column 2 take the column
// colour, and other columns fall back to black on white.
TEST(ListCtrlCellColors, CellColourOverridesColumnColour) {
    ListCtrlCellColors colors;
    colors.SetColumnColor(2, kRed, kYellow);
    colors.SetCellColor(5, 2, kBlue, ColorRef::kWhite);
    ExpectColors(colors, {
                             {5, 2, kBlue, ColorRef::kWhite},
                             {0, 2, kRed, kYellow},
                             {4, 2, kRed, kYellow},
                             {6, 2, kRed, kYellow},
                             {100, 2, kRed, kYellow},
                             {5, 1, ColorRef::kBlack, ColorRef::kWhite},
                             {5, 3, ColorRef::kBlack, ColorRef::kWhite},
                             {0, 0, ColorRef::kBlack, ColorRef::kWhite},
                         });
}

TEST(ListCtrlCellColors, CellColourWinsWhicheverIsSetFirst) {
    ListCtrlCellColors colors;
    colors.SetCellColor(1, 0, kGreen, kShade);
    colors.SetColumnColor(0, kRed, kYellow);
    ExpectColors(colors, {{1, 0, kGreen, kShade}, {0, 0, kRed, kYellow}, {2, 0, kRed, kYellow}});
}

// Three distinct keys make three entries, kept in the order each key was first set.
TEST(ListCtrlCellColors, SettingACellAgainReplacesItsEntry) {
    ListCtrlCellColors colors;
    colors.SetCellColor(3, 1, kRed, kYellow);
    colors.SetColumnColor(4, ColorRef::kBlack, kShade);
    colors.SetCellColor(0, 0, kBlue, kYellow);
    colors.SetCellColor(3, 1, kGreen, kShade);
    colors.SetColumnColor(4, kRed, kBlue);

    ASSERT_EQ(colors.Entries().size(), 3u);
    // Updated in place: the insertion order stays.
    const auto& entries = colors.Entries();
    EXPECT_EQ(entries[0].row, 3);
    EXPECT_EQ(entries[0].column, 1);
    EXPECT_EQ(entries[0].text, kGreen);
    EXPECT_EQ(entries[0].background, kShade);
    EXPECT_EQ(entries[1].row, ListCtrlCellColors::kWholeColumn);
    EXPECT_EQ(entries[1].column, 4);
    EXPECT_EQ(entries[1].text, kRed);
    EXPECT_EQ(entries[1].background, kBlue);
    EXPECT_EQ(entries[2].row, 0);
    ExpectColors(colors, {{3, 1, kGreen, kShade}, {7, 4, kRed, kBlue}});
}

// SetCellColor with kWholeColumn and SetColumnColor share one key, so the later call overwrites
// the earlier. Find matches only an exact key, so Find(9, 3) is null even though Resolve(9, 3)
// takes the column colour.
TEST(ListCtrlCellColors, ColumnColourIsACellEntryWithRowMinusOne) {
    ListCtrlCellColors colors;
    colors.SetCellColor(ListCtrlCellColors::kWholeColumn, 3, kRed, kYellow);
    colors.SetColumnColor(3, kBlue, kShade);
    EXPECT_EQ(colors.Entries().size(), 1u);
    ExpectColors(colors, {{9, 3, kBlue, kShade}});
    ASSERT_NE(colors.Find(ListCtrlCellColors::kWholeColumn, 3), nullptr);
    EXPECT_EQ(colors.Find(9, 3), nullptr);
}

TEST(ListCtrlCellColors, RemoveAllRestoresBlackOnWhite) {
    ListCtrlCellColors colors;
    colors.SetColumnColor(0, kRed, kYellow);
    colors.SetCellColor(2, 1, kBlue, kShade);
    colors.RemoveAll();
    EXPECT_TRUE(colors.Entries().empty());
    ExpectColors(colors,
                 {{0, 0, ColorRef::kBlack, ColorRef::kWhite}, {2, 1, ColorRef::kBlack, ColorRef::kWhite}});
}

// Rgb(0x12, 0x34, 0x56) packs blue into bits 16 to 23 and red into bits 0 to 7, giving 0x563412.
TEST(ListCtrlCellColors, ColourValuesKeepRedInTheLowByte) {
    EXPECT_EQ(ColorRef::Rgb(245, 245, 245), 0xF5F5F5u);
    EXPECT_EQ(ColorRef::Rgb(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(ColorRef::Red(0x563412), 0x12);
    EXPECT_EQ(ColorRef::Green(0x563412), 0x34);
    EXPECT_EQ(ColorRef::Blue(0x563412), 0x56);
}

}  // namespace
