/*
 * Tests NtripMountpointTable, which takes the caster's mountpoint entries and an optional rover
 * position and turns them into display rows. With a rover position, the rows are ordered by
 * distance from the rover. Entries without a position follow in the caster's order. The table
 * reports the index of the nearest row, one text cell per column, and a note that explains the
 * order shown. The helpers build entries whose fields are all fixed except name and position, and
 * read the mountpoint column back, so a whole ordering is checked in one comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ntrip/NtripMountpointTable.h"

namespace {

// The identifier is derived from the name ("X" gives "X town"), so the column test can check it
// without setting it. The format, systems and carrier 2 are the same for every entry.
NtripMountpoint ListedMountpoint(const char* name, std::optional<GeodeticPosition> position,
                                 bool needsGga = false) {
    NtripMountpoint mountpoint;
    mountpoint.mountpoint = name;
    mountpoint.identifier = std::string(name) + " town";
    mountpoint.format = "RTCM 3.2";
    mountpoint.navSystem = "GPS+GLO";
    mountpoint.carrier = 2;
    mountpoint.position = position;
    mountpoint.needsGga = needsGga;
    return mountpoint;
}

// Reads the mountpoint cell of each row in the table's row order, which is the order the table
// decided on.
std::vector<std::string> Names(const NtripMountpointTable& table) {
    std::vector<std::string> names;
    for (const NtripMountpointTable::Row& row : table.Rows())
        names.push_back(row.cells[NtripMountpointTable::kMountpoint]);
    return names;
}

// Around Bern: one degree of latitude is about 111 km.
const GeodeticPosition kRover{46.948, 7.4474, 560};

std::vector<NtripMountpoint> CasterOrder() {
    return {
        ListedMountpoint("FAR", GeodeticPosition{47.948, 7.4474, 0}),
        ListedMountpoint("NOPOS1", std::nullopt, true),
        ListedMountpoint("NEAR", GeodeticPosition{47.048, 7.4474, 0}),
        ListedMountpoint("MID", GeodeticPosition{47.348, 7.4474, 0}),
        ListedMountpoint("NOPOS2", std::nullopt),
    };
}

TEST(NtripMountpointTableTest, SortsByDistanceFromTheRoverAndSuggestsTheNearest) {
    const NtripMountpointTable table(CasterOrder(), kRover);
    // NOPOS1 stays ahead of NOPOS2 as in the caster's list, so sorting keeps the input order among
    // entries that have no distance.
    EXPECT_EQ(Names(table), (std::vector<std::string>{"NEAR", "MID", "FAR", "NOPOS1", "NOPOS2"}));
    EXPECT_EQ(table.Nearest(), 0);
    ASSERT_TRUE(table.Rows()[0].distanceM);
    // A 0.1° latitude step times about 111.2 km per degree gives about 11120 m. The 30 m tolerance
    // leaves room for the earth model the table uses.
    EXPECT_NEAR(*table.Rows()[0].distanceM, 11120, 30);
    // The distance cell is in km with one decimal, so 11120 m shows as "11.1".
    EXPECT_EQ(table.Rows()[0].cells[NtripMountpointTable::kDistance], "11.1");
    EXPECT_EQ(table.Note(), "Nearest: NEAR, 11.1 km");
    // Those without a position have no distance and come last.
    EXPECT_FALSE(table.Rows()[3].distanceM);
    EXPECT_EQ(table.Rows()[3].cells[NtripMountpointTable::kDistance], "");
    EXPECT_EQ(table.Rows()[3].cells[NtripMountpointTable::kLatitude], "");
}

// With no rover position there is nothing to measure from. The rows keep the input order and carry
// no distance, even for entries that have a position.
TEST(NtripMountpointTableTest, WithoutARoverPositionKeepsTheCastersOrderAndSaysSo) {
    const NtripMountpointTable table(CasterOrder(), std::nullopt);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"FAR", "NOPOS1", "NEAR", "MID", "NOPOS2"}));
    // -1 means no row is suggested.
    EXPECT_EQ(table.Nearest(), -1);
    EXPECT_EQ(table.Note(), "The receiver has no position yet: the list is in the caster's order.");
    for (const NtripMountpointTable::Row& row : table.Rows()) EXPECT_FALSE(row.distanceM);
}

// Two different reasons for leaving the list unsorted each get their own note. Entries without a
// position keep the order B, A; they are not sorted by name even though a rover position is given.
TEST(NtripMountpointTableTest, ListsWithNothingToSortBySayWhy) {
    const NtripMountpointTable none({}, kRover);
    EXPECT_TRUE(none.Rows().empty());
    EXPECT_EQ(none.Nearest(), -1);
    EXPECT_EQ(none.Note(), "The caster lists no mountpoint.");
    const NtripMountpointTable unplaced(
        {ListedMountpoint("B", std::nullopt), ListedMountpoint("A", std::nullopt)}, kRover);
    EXPECT_EQ(Names(unplaced), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(unplaced.Nearest(), -1);
    EXPECT_EQ(unplaced.Note(), "No mountpoint gives its position: the list is in the caster's order.");
}

TEST(NtripMountpointTableTest, EachColumnShowsItsField) {
    NtripMountpoint entry = ListedMountpoint("VRS32", GeodeticPosition{-33.8651, 151.2099, 0}, true);
    entry.carrier = 1;
    const NtripMountpointTable table({entry}, std::nullopt);
    const auto& cells = table.Rows()[0].cells;
    EXPECT_EQ(cells[NtripMountpointTable::kMountpoint], "VRS32");
    EXPECT_EQ(cells[NtripMountpointTable::kIdentifier], "VRS32 town");
    EXPECT_EQ(cells[NtripMountpointTable::kFormat], "RTCM 3.2");
    EXPECT_EQ(cells[NtripMountpointTable::kSystems], "GPS+GLO");
    EXPECT_EQ(cells[NtripMountpointTable::kCarrier], "L1");
    EXPECT_EQ(cells[NtripMountpointTable::kLatitude], "-33.87");
    EXPECT_EQ(cells[NtripMountpointTable::kLongitude], "151.21");
    EXPECT_EQ(cells[NtripMountpointTable::kGga], "yes");
    // Every index from 0 up to kColumnCount has a non-empty title. The index just past the end
    // returns an empty title rather than failing.
    for (int c = 0; c < NtripMountpointTable::kColumnCount; ++c)
        EXPECT_STRNE(NtripMountpointTable::ColumnTitle(c), "");
    EXPECT_STREQ(NtripMountpointTable::ColumnTitle(NtripMountpointTable::kColumnCount), "");
}

}  // namespace
