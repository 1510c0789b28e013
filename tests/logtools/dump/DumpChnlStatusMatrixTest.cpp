#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageCHNLSTATUS1B_AZEL.h"
#include "logtools/dump/DumpMessageCHNLSTATUS1B_CNO.h"
#include "logtools/dump/DumpMessageCHNLSTATUS1B_TRK.h"
#include "logtools/dump/DumpPrnFilter.h"
#include "tests/logtools/dump/ChnlStatusFixture.h"
#include "tests/logtools/dump/DumpGolden.h"

namespace {

enum class Matrix { kAzEl, kTrk, kCno };

std::unique_ptr<DumpMessageHandler> MakeMatrix(Matrix kind) {
    switch (kind) {
        case Matrix::kAzEl:
            return std::make_unique<DumpMessageCHNLSTATUS1B_AZEL>();
        case Matrix::kTrk:
            return std::make_unique<DumpMessageCHNLSTATUS1B_TRK>();
        case Matrix::kCno:
            return std::make_unique<DumpMessageCHNLSTATUS1B_CNO>();
    }
    return nullptr;
}

// The dump's lines as cells; the header is row 0.
std::vector<std::vector<std::string>> DumpCells(DumpMessageHandler& dumper, const std::string& log) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : SplitDumpLines(RunDump(dumper, log, ChnlFixtureWindow()))) {
        rows.push_back(SplitCells(line));
    }
    return rows;
}

// The cell of the given data row (1 up) under the named header column; "?" when there is none.
std::string CellUnder(const std::vector<std::vector<std::string>>& rows, size_t row,
                      const std::string& column) {
    if (rows.empty() || row >= rows.size()) return "?";
    for (size_t i = 0; i < rows[0].size(); ++i) {
        if (rows[0][i] == column) return i < rows[row].size() ? rows[row][i] : "?";
    }
    return "?";
}

struct GoldenCase {
    Matrix kind;
    const char* golden;
    const char* title;
    size_t headerCells;  // title, Week, Time, dT and the slot columns
};

class ChnlStatusMatrixGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ChnlStatusMatrixGoldenTest, MatchesReviewedGolden) {
    const GoldenCase& c = GetParam();
    std::unique_ptr<DumpMessageHandler> dumper = MakeMatrix(c.kind);
    ExpectMatchesGolden(RunDump(*dumper, ChnlStatusFixtureLog(), ChnlFixtureWindow()), c.golden);
    EXPECT_EQ(dumper->GetLineCount(), 0);
}

TEST_P(ChnlStatusMatrixGoldenTest, RowsLineUpWithTheHeader) {
    const GoldenCase& c = GetParam();
    std::unique_ptr<DumpMessageHandler> dumper = MakeMatrix(c.kind);
    const std::vector<std::vector<std::string>> rows = DumpCells(*dumper, ChnlStatusFixtureLog());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], c.title);
    // Every name and every cell is followed by a TAB, so each line splits into one more piece.
    EXPECT_EQ(rows[0].size(), c.headerCells + 1);
    EXPECT_EQ(rows[0].back(), "");
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << "row " << r;
        EXPECT_EQ(rows[r][0], "") << "row " << r;
        EXPECT_EQ(rows[r].back(), "") << "row " << r;
    }
    EXPECT_EQ(rows[1][1], "2301");
    EXPECT_EQ(rows[1][2], "300.0000");
    EXPECT_EQ(rows[2][2], "302.0000");
    EXPECT_EQ(rows[2][3], "2.0000");
}

INSTANTIATE_TEST_SUITE_P(Matrices, ChnlStatusMatrixGoldenTest,
                         ::testing::Values(GoldenCase{Matrix::kAzEl, "DumpMessageCHNLSTATUS1B_AZEL.txt",
                                                      "%%CHNLSTATUS1B:AZEL", 202},
                                           GoldenCase{Matrix::kTrk, "DumpMessageCHNLSTATUS1B_TRK.txt",
                                                      "%%CHNLSTATUS1B:TRK", 248},
                                           GoldenCase{Matrix::kCno, "DumpMessageCHNLSTATUS1B_CNO.txt",
                                                      "%%CHNLSTATUS1B:CNO", 247}));

struct CellCase {
    Matrix kind;
    const char* column;
    const char* firstRow;   // t = 300
    const char* secondRow;  // t = 302
};

class ChnlStatusMatrixCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(ChnlStatusMatrixCellTest, CellHoldsTheSlotUnderItsColumn) {
    const CellCase& c = GetParam();
    std::unique_ptr<DumpMessageHandler> dumper = MakeMatrix(c.kind);
    const std::vector<std::vector<std::string>> rows = DumpCells(*dumper, ChnlStatusFixtureLog());
    EXPECT_EQ(CellUnder(rows, 1, c.column), c.firstRow) << c.column;
    EXPECT_EQ(CellUnder(rows, 2, c.column), c.secondRow) << c.column;
}

INSTANTIATE_TEST_SUITE_P(
    Slots, ChnlStatusMatrixCellTest,
    ::testing::Values(
        // GPS 7 from its L1 channel's satellite block, kept after it is no longer reported.
        CellCase{Matrix::kAzEl, "P7LxA", "271", "271"}, CellCase{Matrix::kAzEl, "P7LxE", "63", "63"},
        CellCase{Matrix::kAzEl, "P131WA", "120", "120"}, CellCase{Matrix::kAzEl, "P131WE", "30", "30"},
        CellCase{Matrix::kAzEl, "P5GxA", "45", "50"}, CellCase{Matrix::kAzEl, "P5GxE", "10", "12"},
        CellCase{Matrix::kAzEl, "P11ExA", "300", "300"}, CellCase{Matrix::kAzEl, "P11ExE", "55", "55"},
        // GPS 5 appears with its L5 channel only: no L1 slot, so no AZEL cell.
        CellCase{Matrix::kAzEl, "P5LxA", "", ""},
        // Due north and on the horizon read like an empty slot.
        CellCase{Matrix::kAzEl, "P6LxA", "", ""}, CellCase{Matrix::kAzEl, "P6LxE", "", ""},
        CellCase{Matrix::kAzEl, "P1LxA", "", ""}, CellCase{Matrix::kTrk, "P7L1", "26", "26"},
        CellCase{Matrix::kTrk, "P7L2", "3", "3"}, CellCase{Matrix::kTrk, "P131W", "6", "6"},
        CellCase{Matrix::kTrk, "P1HR", "3", "1"}, CellCase{Matrix::kTrk, "P5G1", "7", "9"},
        CellCase{Matrix::kTrk, "P5G2", "8", "8"}, CellCase{Matrix::kTrk, "P11E1", "9", "9"},
        CellCase{Matrix::kTrk, "P11E5", "", ""}, CellCase{Matrix::kTrk, "P6L1", "2", "2"},
        CellCase{Matrix::kTrk, "P6L2C", "5", "5"}, CellCase{Matrix::kTrk, "P5L5", "", "4"},
        CellCase{Matrix::kTrk, "P1L1", "", ""}, CellCase{Matrix::kCno, "P7L1", "45.00", "45.00"},
        CellCase{Matrix::kCno, "P7L2", "40.00", "40.00"}, CellCase{Matrix::kCno, "P131W", "37.50", "37.50"},
        CellCase{Matrix::kCno, "P5G1", "42.50", "43.00"}, CellCase{Matrix::kCno, "P5G2", "30.00", "30.00"},
        CellCase{Matrix::kCno, "P11E1", "44.00", "44.00"}, CellCase{Matrix::kCno, "P11E5", "25.00", "25.00"},
        CellCase{Matrix::kCno, "P6L1", "32.50", "32.50"}, CellCase{Matrix::kCno, "P6L2C", "27.50", "27.50"},
        CellCase{Matrix::kCno, "P5L5", "0.00", "37.50"}, CellCase{Matrix::kCno, "P1L1", "0.00", "0.00"}));

TEST(DumpChnlStatusMatrix, SbasSatellite131IsSlot11OfW) {
    DumpMessageCHNLSTATUS1B_TRK dumper;
    const std::vector<std::vector<std::string>> rows = DumpCells(dumper, ChnlStatusFixtureLog());
    ASSERT_EQ(rows.size(), 3u);
    // Title, Week, Time, dT, then W slots 0 (P120W) to 18.
    EXPECT_EQ(rows[0][4 + 11], "P131W");
    EXPECT_EQ(rows[1][4 + 11], "6");
    EXPECT_EQ(rows[0][4 + 19], "P1HR");
}

TEST(DumpChnlStatusMatrix, WriteHeaderClearsWhatEarlierRunsLeft) {
    DumpMessageCHNLSTATUS1B_TRK dumper;
    DumpCells(dumper, ChnlStatusFixtureLog());
    // A second run over a log without GPS 7 must not show its old state.
    ChnlFixtureFrame glonassOnly;
    glonassOnly.sats = {{5, 3, 45, 10, 0, {{20, 26, 7, 2, 170, 90, 0, 1, 2}}}};
    const std::vector<std::vector<std::string>> rows =
        DumpCells(dumper, ChnlStatusFullFrame(1000, glonassOnly));
    EXPECT_EQ(CellUnder(rows, 1, "P7L1"), "");
    EXPECT_EQ(CellUnder(rows, 1, "P5G1"), "7");
}

TEST(DumpChnlStatusMatrix, EachDumperKeepsItsOwnSlots) {
    DumpMessageCHNLSTATUS1B_CNO filled;
    DumpCells(filled, ChnlStatusFixtureLog());
    DumpMessageCHNLSTATUS1B_CNO other;
    const std::vector<std::vector<std::string>> rows = DumpCells(other, ChnlStatusFullFrame(1000, {}));
    EXPECT_EQ(CellUnder(rows, 1, "P7L1"), "0.00");
}

TEST(DumpChnlStatusMatrix, PrnFilterDoesNotApply) {
    DumpPrnFilter filter;
    filter.Add(5);
    DumpMessageCHNLSTATUS1B_TRK dumper;
    dumper.SetPrnFilter(&filter);
    const std::string output = RunDump(dumper, ChnlStatusFixtureLog(), ChnlFixtureWindow());
    EXPECT_EQ(output.rfind("%%CHNLSTATUS1B:TRK\tWeek\tTime\tdT\tP120W\t", 0), 0u);
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : SplitDumpLines(output)) rows.push_back(SplitCells(line));
    EXPECT_EQ(CellUnder(rows, 1, "P7L1"), "26");
}

}  // namespace
