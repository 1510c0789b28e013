/*
 * Checks the built-in EGM96 geoid table: 360 rows by 720 columns of heights in centimetres on a
 * half-degree grid. Its check value is pinned and recomputed as CRC-32 over big-endian heights,
 * while the frames the loader sends carry the same heights little-endian in row order, 1000 bytes
 * each. A search for the lowest and highest cell checks that rows run south to north and columns
 * east from 0°.
 */
#include <gtest/gtest.h>

#include "loaders/tables/BuiltInGeoidTable.h"
#include "loaders/tables/GeoidTableData.h"
#include "tests/loaders/tables/Crc32Bitwise.h"

namespace {

struct Cell {
    int row;
    int column;
};

// Cell centres: row 0 at 89.75 S, column 0 at 0.25 E, half a degree apart.
double Latitude(int row) { return -89.75 + 0.5 * row; }
double Longitude(int column) { return 0.25 + 0.5 * column; }

// Scans every cell with a strict comparison, so on ties the first cell in row order wins.
Cell Extreme(bool lowest) {
    Cell best{0, 0};
    for (int r = 0; r < BuiltInGeoidTable::kRows; ++r)
        for (int c = 0; c < BuiltInGeoidTable::kColumns; ++c) {
            int16_t h = BuiltInGeoidTable::HeightCm(r, c),
                    b = BuiltInGeoidTable::HeightCm(best.row, best.column);
            if (lowest ? h < b : h > b) best = {r, c};
        }
    return best;
}

// A pinned value catches a change to the table data even when both CRC routines agree.
TEST(BuiltInGeoidTable, ChecksumIsPinned) { EXPECT_EQ(BuiltInGeoidTable::Data().CheckValue(), 0xA0196449u); }

TEST(BuiltInGeoidTable, ChecksumMatchesBitwiseCrcOverBigEndianHeights) {
    std::vector<uint8_t> bigEndian;
    for (int r = 0; r < BuiltInGeoidTable::kRows; ++r)
        for (int c = 0; c < BuiltInGeoidTable::kColumns; ++c) {
            uint16_t h = uint16_t(BuiltInGeoidTable::HeightCm(r, c));
            bigEndian.push_back(uint8_t(h >> 8));
            bigEndian.push_back(uint8_t(h));
        }
    EXPECT_EQ(BuiltInGeoidTable::Data().CheckValue(), Crc32Bitwise(bigEndian));
}

TEST(BuiltInGeoidTable, LoadIs519FramesWithA400ByteTail) {
    GeoidTableData data = BuiltInGeoidTable::Data();
    // 360 × 720 heights × 2 bytes = 518400: 518 full 1000-byte frames and a 400-byte tail.
    EXPECT_EQ(data.TotalBytes(), 518400u);
    EXPECT_EQ(data.FrameCount(), 519);
    EXPECT_EQ(data.Frame(1).size(), 1000u);
    EXPECT_EQ(data.Frame(518).size(), 1000u);
    EXPECT_EQ(data.Frame(519).size(), 400u);
    EXPECT_TRUE(data.Frame(520).empty());
    // Frames are numbered from 1; 0 and anything past 519 are empty.
    EXPECT_TRUE(data.Frame(0).empty());
}

TEST(BuiltInGeoidTable, FramesCarryHeightsLittleEndianRowByRow) {
    GeoidTableData data = BuiltInGeoidTable::Data();
    // Frame 1 ends with row 0, column 499; row 1, column 0 is height 720 (frame 2 starts at byte 1000).
    auto first = data.Frame(1);
    EXPECT_EQ(int16_t(uint16_t(first[998] | first[999] << 8)), BuiltInGeoidTable::HeightCm(0, 499));
    auto second = data.Frame(2);
    int index = 720;
    // Cell 720 starts at byte 1440, offset 440 in frame 2.
    size_t offset = size_t(index) * 2 - 1000;
    EXPECT_EQ(int16_t(uint16_t(second[offset] | second[offset + 1] << 8)), BuiltInGeoidTable::HeightCm(1, 0));
    auto last = data.Frame(519);
    // The final cell's two bytes close the 400-byte tail.
    EXPECT_EQ(int16_t(uint16_t(last[398] | last[399] << 8)), BuiltInGeoidTable::HeightCm(359, 719));
    EXPECT_EQ(data.TableType(), 0);
    EXPECT_EQ(data.Name(), "EGM96");
    EXPECT_EQ(data.Description(), "VERSION 1 EGM96");
}

// The geoid's lowest point lies south of India (about -107 m near 4.7 N, 78.7 E) and its highest
// over New Guinea (about +85 m near 8 S, 147 E): a flipped row order or shifted columns moves them.
TEST(BuiltInGeoidTable, ExtremesSitWhereTheGeoidHasThem) {
    Cell low = Extreme(true), high = Extreme(false);
    int16_t lowCm = BuiltInGeoidTable::HeightCm(low.row, low.column);
    int16_t highCm = BuiltInGeoidTable::HeightCm(high.row, high.column);
    EXPECT_GT(lowCm, -10800);
    EXPECT_LT(lowCm, -10400);
    EXPECT_NEAR(Latitude(low.row), 4.7, 1.5);
    EXPECT_NEAR(Longitude(low.column), 78.7, 1.5);
    EXPECT_GT(highCm, 8200);
    EXPECT_LT(highCm, 8600);
    EXPECT_NEAR(Latitude(high.row), -8.0, 2.0);
    EXPECT_NEAR(Longitude(high.column), 147.0, 2.0);
}

}  // namespace
