/*
 * Tests CorrectionSatelliteTable, which turns a decoded service-satellite list and a status
 * satellite id into display rows. Each row carries id, angle and longitude texts, an in-use icon
 * and a selected flag, and clicks in the select column become receiver command lines. Update
 * returns the id it marks, and a row whose mode carries bit 0x10 wins over the status id. The
 * table keeps its rows between Update calls, so several tests compare a reused table with a fresh
 * one fed the same list. Changed, IsAutoSelected and an allocation count check what a repeated or
 * altered list does to that kept state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/CZephHRSATLIST1B.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/ProgramAllocations.h"
#include "tests/support/ServiceSatelliteListPayload.h"
#include "views/CorrectionSatelliteTable.h"

namespace {

using ListedSatellite = ListedServiceSatellite;

using Icon = CorrectionSatelliteTable::Icon;

// Collects the inUse icon of each row in row order, so a whole column can be checked in one
// comparison.
std::vector<Icon> Icons(const CorrectionSatelliteTable& table) {
    std::vector<Icon> icons;
    for (const auto& row : table.Rows()) icons.push_back(row.inUse);
    return icons;
}

// Same as Icons, for the selected flags.
std::vector<bool> Selected(const CorrectionSatelliteTable& table) {
    std::vector<bool> selected;
    for (const auto& row : table.Rows()) selected.push_back(row.selected);
    return selected;
}

// Entries read back as id, longitude, angle and mode, as the first test shows: {400, 25.0, 35, 1}
// gives id "400", longitude "25.0" and angle "< 35". Only 563 has mode 0x11, which includes bit
// 0x10.
const std::vector<ListedSatellite> kThree = {{400, 25.0, 35, 1}, {563, -15.5, 30, 0x11}, {620, 143.5, 9, 0}};

TEST(CorrectionSatelliteTableTest, RowsShowIdLookAndLongitude) {
    CorrectionSatelliteTable table;
    table.Update(DecodedServiceSatelliteList(kThree), 0);
    ASSERT_EQ(table.Rows().size(), 3u);
    EXPECT_EQ(table.Rows()[0].id, "400");
    EXPECT_EQ(table.Rows()[0].angle, "< 35");
    EXPECT_EQ(table.Rows()[0].longitude, "25.0");
    EXPECT_EQ(table.Rows()[1].longitude, "-15.5");
    // The angle is padded to two characters after "< ", so 9 shows as "<  9" and 35 as "< 35".
    EXPECT_EQ(table.Rows()[2].angle, "<  9");
    EXPECT_EQ(table.SatelliteCount(), 3);
}

// A reused table must show exactly what a fresh one shows for each list, so no text from an
// earlier, longer or differently ordered list may stay in a row.
TEST(CorrectionSatelliteTableTest, EachListShowsItsOwnFiguresWhateverCameBefore) {
    CorrectionSatelliteTable table;
    const std::vector<ListedSatellite> moved = {{400, 25.0, 35, 1}, {620, 143.5, 9, 0}, {563, -15.5, 30, 0x11}};
    const std::vector<ListedSatellite> shorter = {{620, 143.5, 9, 0}};
    // The order covers a reordering, a shrink to one row, a regrow to three and the same list
    // twice in a row.
    for (const auto* list : {&kThree, &moved, &shorter, &kThree, &kThree}) {
        table.Update(DecodedServiceSatelliteList(*list), 0);
        ASSERT_EQ(table.Rows().size(), list->size());
        CorrectionSatelliteTable fresh;
        fresh.Update(DecodedServiceSatelliteList(*list), 0);
        for (size_t i = 0; i < list->size(); ++i) {
            EXPECT_EQ(table.Rows()[i].id, fresh.Rows()[i].id) << i;
            EXPECT_EQ(table.Rows()[i].angle, fresh.Rows()[i].angle) << i;
            EXPECT_EQ(table.Rows()[i].longitude, fresh.Rows()[i].longitude) << i;
        }
    }
    // After the last kThree, row 1 holds 563 again, not the 620 left from the reordered list.
    EXPECT_EQ(table.Rows()[1].id, "563");
}

// Update's return value is the id it marks, and the mode-bit row gets the orange icon and is the
// only selected row.
TEST(CorrectionSatelliteTableTest, ReceiversChoiceIsOrangeAndWinsOverTheSignalStatus) {
    CorrectionSatelliteTable table;
    // The status names the third satellite, but the second carries mode bit 0x10.
    EXPECT_EQ(table.Update(DecodedServiceSatelliteList(kThree), 620), 563u);
    EXPECT_EQ(Icons(table), (std::vector<Icon>{Icon::kIconGrey, Icon::kIconOrange, Icon::kIconGrey}));
    EXPECT_EQ(Selected(table), (std::vector<bool>{false, true, false}));
}

TEST(CorrectionSatelliteTableTest, WithoutAChoiceTheStatusSatelliteIsGreenElseNothingIsMarked) {
    std::vector<ListedSatellite> satellites = kThree;
    // Mode 0x01 drops bit 0x10, so no row carries the receiver's choice.
    satellites[1].mode = 0x01;
    CorrectionSatelliteTable table;
    // The status id 620 matches the third row, which is returned, shown green and selected.
    EXPECT_EQ(table.Update(DecodedServiceSatelliteList(satellites), 620), 620u);
    EXPECT_EQ(Icons(table), (std::vector<Icon>{Icon::kIconGrey, Icon::kIconGrey, Icon::kIconGreen}));
    EXPECT_EQ(Selected(table), (std::vector<bool>{false, false, true}));

    // A status of 0 matches no listed id, so Update returns 0 and no row is selected.
    EXPECT_EQ(table.Update(DecodedServiceSatelliteList(satellites), 0), 0u);
    EXPECT_EQ(Selected(table), (std::vector<bool>{false, false, false}));
}

// Click takes a row index and a column: rows 0 to SatelliteCount() - 1 choose that satellite, and
// row SatelliteCount(), here 3, is Auto.
TEST(CorrectionSatelliteTableTest, ClicksInTheSelectColumnChooseTheSatelliteOrAuto) {
    CorrectionSatelliteTable table;
    table.Update(DecodedServiceSatelliteList(kThree), 0);
    const int select = CorrectionSatelliteTable::kColumnSelect;

    // The clicked row turns orange and selected at once, before any new list confirms the choice.
    EXPECT_EQ(table.Click(2, select), "[HELIORAYALTSAT]ON,620\r\n");
    EXPECT_EQ(Icons(table), (std::vector<Icon>{Icon::kIconGrey, Icon::kIconGrey, Icon::kIconOrange}));
    EXPECT_EQ(Selected(table), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(table.IsAutoSelected());

    // OFF clears every selected flag and sets IsAutoSelected.
    EXPECT_EQ(table.Click(3, select), "[HELIORAYALTSAT]OFF\r\n");
    EXPECT_EQ(Selected(table), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(table.IsAutoSelected());

    EXPECT_EQ(table.Click(0, select), "[HELIORAYALTSAT]ON,400\r\n");
    EXPECT_FALSE(table.IsAutoSelected());
}

// Every column left of kColumnSelect returns an empty string, as do row -1 and row 4, one past the
// Auto row.
TEST(CorrectionSatelliteTableTest, ClicksOutsideTheSelectColumnOrTheRowsDoNothing) {
    CorrectionSatelliteTable table;
    table.Update(DecodedServiceSatelliteList(kThree), 0);
    for (int column = 0; column < CorrectionSatelliteTable::kColumnSelect; ++column)
        EXPECT_EQ(table.Click(1, column), "") << column;
    EXPECT_EQ(table.Click(-1, CorrectionSatelliteTable::kColumnSelect), "");
    EXPECT_EQ(table.Click(4, CorrectionSatelliteTable::kColumnSelect), "");
    // The receiver's choice is still marked.
    EXPECT_EQ(Selected(table), (std::vector<bool>{false, true, false}));
}

// With no rows, row 0 is already the Auto row, so the click sends OFF.
TEST(CorrectionSatelliteTableTest, AutoWithAnEmptyTableAndASatelliteWithIdZero) {
    CorrectionSatelliteTable table;
    EXPECT_EQ(table.Click(0, CorrectionSatelliteTable::kColumnSelect), "[HELIORAYALTSAT]OFF\r\n");
    EXPECT_TRUE(table.IsAutoSelected());

    // The first satellite has id 0 and carries bit 0x10. Clicking it returns an empty string and
    // neither row is selected, so a satellite with id 0 is neither chosen nor marked here.
    table.Update(DecodedServiceSatelliteList({{0, 5.0, 10, 0x10}, {500, 6.0, 10, 0}}), 0);
    EXPECT_EQ(table.Click(0, CorrectionSatelliteTable::kColumnSelect), "");
    EXPECT_EQ(Selected(table), (std::vector<bool>{false, false}));
}

}  // namespace

namespace {

// Each step may click Auto first, then updates and checks Changed. It also checks that the rows
// equal those of a fresh table given the same list and status.
TEST(CorrectionSatelliteTableTest, ChangedTellsWhetherTheLastListChangedARowOrTheAutoChoice) {
    const std::vector<ListedSatellite> plain = {{400, 25.0, 35, 1}, {620, 143.5, 9, 0}};
    const std::vector<ListedSatellite> moved = {{400, 25.0, 35, 1}, {620, 143.6, 9, 0}};
    const std::vector<ListedSatellite> one = {{400, 25.0, 35, 1}};
    CorrectionSatelliteTable table;
    const struct {
        const char* what;
        const std::vector<ListedSatellite>* list;
        uint32_t status;
        bool clickAutoFirst;
        bool changed;
    } kSteps[] = {
        {"the first list", &plain, 0, false, true},
        {"the same list again", &plain, 0, false, false},
        {"the tracked satellite marked", &plain, 620, false, true},
        {"still marked", &plain, 620, false, false},
        {"a longitude moved", &moved, 620, false, true},
        {"the same after Auto was clicked", &moved, 620, true, true},
        {"a satellite gone", &one, 620, false, true},
        {"the satellite back", &moved, 620, false, true},
    };
    for (const auto& step : kSteps) {
        // Row SatelliteCount() is the Auto row.
        if (step.clickAutoFirst) table.Click(table.SatelliteCount(), CorrectionSatelliteTable::kColumnSelect);
        table.Update(DecodedServiceSatelliteList(*step.list), step.status);
        // The step after clicking Auto reports a change even though its list and status match the
        // step before, since the Update ends the Auto state.
        EXPECT_EQ(table.Changed(), step.changed) << step.what;
        CorrectionSatelliteTable fresh;
        fresh.Update(DecodedServiceSatelliteList(*step.list), step.status);
        // Rows are compared with ==, so every row field, icon and flag included, must match the
        // fresh table's.
        EXPECT_TRUE(table.Rows() == fresh.Rows()) << step.what;
        // No step leaves the table in Auto, including the step that clicked Auto just before its
        // Update.
        EXPECT_FALSE(table.IsAutoSelected()) << step.what;
    }
}

// Given the same list and status again, Update must reuse its row storage and strings. The
// program-wide allocation counter may not move, and Changed must be false.
TEST(CorrectionSatelliteTableTest, AListLikeTheOneBeforeAllocatesNothing) {
    CorrectionSatelliteTable table;
    const CZephHRSATLIST1B list = DecodedServiceSatelliteList(kThree);
    table.Update(list, 620);
    const uint64_t before = gProgramAllocations;
    table.Update(list, 620);
    const uint64_t allocations = gProgramAllocations - before;
    EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(table.Changed());
    ASSERT_EQ(table.Rows().size(), 3u);
    // The repeated list still marks 563 orange from its mode bit, though the status names 620.
    EXPECT_EQ(table.Rows()[1].inUse, CorrectionSatelliteTable::kIconOrange);
}

}  // namespace
