/*
 * Tests FirmwareVersionTable, which keeps a fixed row per shown component with a label and a
 * version. Lines are first split by SplitVersionLine and then given to Apply, which returns
 * whether a row took the version. Clear empties every version while keeping the rows.
 */
#include "views/FirmwareVersionTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A line after "[VERSION]" split as the receiver model splits it, then given to the table.
bool ApplyVersionText(FirmwareVersionTable& table, const std::string& text) {
    const std::optional<VersionLine> line = SplitVersionLine(text);
    // A line that SplitVersionLine rejects never reaches Apply and counts as not applied.
    return line && table.Apply(*line);
}

TEST(FirmwareVersionTableTest, EachLineFillsItsComponentsRowAndLeavesTheOthers) {
    FirmwareVersionTable table;
    EXPECT_TRUE(ApplyVersionText(table, "NAV, 2.3.1\r\n"));
    EXPECT_TRUE(ApplyVersionText(table, "BOOT1, 1.0.0\r\n"));
    EXPECT_EQ(table.VersionOf("NAV"), "2.3.1");
    EXPECT_EQ(table.VersionOf("BOOT1"), "1.0.0");
    EXPECT_EQ(table.VersionOf("BOOT2"), "");
    // Rows keep their own order: NAV, labelled "Navigation:", is row 0 and BOOT1 is row 1.
    EXPECT_EQ(table.Rows()[0].label, std::string("Navigation:"));
    EXPECT_EQ(table.Rows()[0].version, "2.3.1");
    EXPECT_EQ(table.Rows()[1].version, "1.0.0");
}

TEST(FirmwareVersionTableTest, LinesThatNameNoKnownComponentChangeNothing) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"boot1, 9.9.9", "the word is compared with its case"},
        {"RECEIVER,SIMRX,1.04.2\r\n", "a component this pane does not show"},
        {"", "an empty line"},
        {", 9.9.9", "no word before the comma"},
        {"NAV 9.9.9", "no comma"},
        {"NAVX, 9.9.9", "a longer word is another word"},
    };
    for (const Case& c : cases) {
        FirmwareVersionTable table;
        // Each case starts from a table holding only NAV 2.3.1, which the rejected line must leave
        // alone.
        ApplyVersionText(table, "NAV, 2.3.1");
        EXPECT_FALSE(ApplyVersionText(table, c.line)) << c.why;
        EXPECT_EQ(table.VersionOf("NAV"), "2.3.1") << c.why;
        EXPECT_EQ(table.VersionOf("BOOT1"), "") << c.why;
    }
}

TEST(FirmwareVersionTableTest, TheVersionIsCutAtTheLineEndAndSplitAtTheFirstComma) {
    FirmwareVersionTable table;
    // The version runs from after the first comma to the line end and loses its leading blanks, so
    // the "[VERSION]NAV, 7" after \r\n never sets NAV. Later commas stay in the version, as "3.2,
    // build 7" shows. Blanks around the component word are ignored, and a comma with nothing after
    // it gives an empty version.
    ApplyVersionText(table, "BOOT2,SIMBOOT 1.1.5\r\n[VERSION]NAV, 7");
    ApplyVersionText(table, "PIOAPP ,  3.2, build 7\n");
    ApplyVersionText(table, "BLUETOOTH,");
    EXPECT_EQ(table.VersionOf("BOOT2"), "SIMBOOT 1.1.5");
    EXPECT_EQ(table.VersionOf("NAV"), "");
    EXPECT_EQ(table.VersionOf("PIOAPP"), "3.2, build 7");
    EXPECT_EQ(table.VersionOf("BLUETOOTH"), "");
    ApplyVersionText(table, "PIOBOOT, 4.0");
    table.Clear();
    for (const auto& row : table.Rows()) EXPECT_EQ(row.version, "") << row.component;
}

}  // namespace
