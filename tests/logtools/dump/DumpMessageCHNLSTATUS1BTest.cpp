/*
 * Runs DumpMessageCHNLSTATUS1B over the shared channel status fixture and window, with and without
 * a DumpPrnFilter. The tests check the filter line that opens the output, that there is one line
 * per tracked channel, and how raw channel fields are scaled into cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/dump/DumpMessageCHNLSTATUS1B.h"
#include "logtools/dump/DumpPrnFilter.h"
#include "tests/logtools/dump/ChnlStatusFixture.h"
#include "tests/logtools/dump/DumpGolden.h"

namespace {

// The filter is passed by pointer and must outlive the dump; here it shares the test's scope with
// the dumper.
TEST(DumpMessageCHNLSTATUS1B, MatchesReviewedGoldenWithPrnFilter) {
    DumpPrnFilter filter;
    filter.Add(7);
    filter.Add(5);
    DumpMessageCHNLSTATUS1B dumper;
    dumper.SetPrnFilter(&filter);
    const std::string output = RunDump(dumper, ChnlStatusFixtureLog(), ChnlFixtureWindow());
    ExpectMatchesGolden(output, "DumpMessageCHNLSTATUS1B.txt");
    // GPS 7 and GLONASS 5 in the first epoch, GLONASS 5 and GPS 5 in the second.
    EXPECT_EQ(dumper.GetLineCount(), 6);
}

// An empty log still writes the filter line and the column header. PRNs added as 12 then 3 are
// listed as "3, 12", so the list is sorted rather than kept in insertion order.
TEST(DumpMessageCHNLSTATUS1B, FilterLineEndsWithCrCrLfBeforeTheColumnHeader) {
    DumpPrnFilter filter;
    filter.Add(12);
    filter.Add(3);
    DumpMessageCHNLSTATUS1B dumper;
    dumper.SetPrnFilter(&filter);
    const std::string output = RunDump(dumper, "");
    EXPECT_EQ(
        output.rfind("The following PRNs are filtered: 3, 12\r\r\n%CHNLSTATUS1B:Week\tTimeSeconds\t", 0), 0u);
}

TEST(DumpMessageCHNLSTATUS1B, WithoutFilterEveryChannelOfEverySatelliteIsALine) {
    DumpMessageCHNLSTATUS1B dumper;
    const std::vector<std::string> lines =
        SplitDumpLines(RunDump(dumper, ChnlStatusFixtureLog(), ChnlFixtureWindow()));
    // 12 channels in the first epoch, 2 in the second, after the header alone.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0].rfind("%CHNLSTATUS1B:Week\t", 0), 0u);
    // GetLineCount counts the 14 channel lines but not the header.
    EXPECT_EQ(dumper.GetLineCount(), 14);
    std::vector<std::string> prns;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = SplitCells(lines[i]);
        ASSERT_EQ(cells.size(), 31u) << lines[i];
        // Cell 10 holds the PRN, repeated once for each channel of a satellite; for example, PRN 6
        // fills three lines of the first epoch.
        prns.push_back(cells[10]);
    }
    EXPECT_EQ(prns, (std::vector<std::string>{"7", "7", "131", "131", "5", "5", "11", "11", "33", "6", "6",
                                              "6", "5", "5"}));
}

TEST(DumpMessageCHNLSTATUS1B, ChannelFieldsAreScaledAndSplit) {
    DumpMessageCHNLSTATUS1B dumper;
    const std::vector<std::string> lines =
        SplitDumpLines(RunDump(dumper, ChnlStatusFixtureLog(), ChnlFixtureWindow()));
    ASSERT_GE(lines.size(), 2u);
    // The first channel line belongs to the first epoch, week 2301 at 300 s.
    const std::vector<std::string> cells = SplitCells(lines[1]);
    ASSERT_EQ(cells.size(), 31u);
    EXPECT_EQ(cells[0], "2301");
    EXPECT_EQ(cells[1], "300.0000");
    EXPECT_EQ(cells[5], "0080000045");  // satellite mask
    EXPECT_EQ(cells[6], "45");          // HrCN0 180 / 4
    EXPECT_EQ(cells[17], "1");          // P1Val from bit 7 of 0x80
    EXPECT_EQ(cells[18], "0");          // signal code
    EXPECT_EQ(cells[21], "45.00");      // C/N0 180 / 4.0
    EXPECT_EQ(cells[22], "0.95");       // costas 95 / 100.0
    EXPECT_EQ(cells[24], "58");         // mode byte 0x3A
    EXPECT_EQ(cells[25], "3");          // allocation
    EXPECT_EQ(cells[26], "10");         // multipath state
}

}  // namespace
