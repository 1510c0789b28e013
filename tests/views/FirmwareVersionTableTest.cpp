#include "views/FirmwareVersionTable.h"

#include <gtest/gtest.h>

namespace {

TEST(FirmwareVersionTableTest, EachLineFillsItsComponentsRowAndLeavesTheOthers) {
    FirmwareVersionTable table;
    EXPECT_TRUE(table.ApplyLine("NAV, 2.3.1\r\n"));
    EXPECT_TRUE(table.ApplyLine("BOOT1, 1.0.0\r\n"));
    EXPECT_EQ(table.VersionOf("NAV"), "2.3.1");
    EXPECT_EQ(table.VersionOf("BOOT1"), "1.0.0");
    EXPECT_EQ(table.VersionOf("BOOT2"), "");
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
        table.ApplyLine("NAV, 2.3.1");
        EXPECT_FALSE(table.ApplyLine(c.line)) << c.why;
        EXPECT_EQ(table.VersionOf("NAV"), "2.3.1") << c.why;
        EXPECT_EQ(table.VersionOf("BOOT1"), "") << c.why;
    }
}

TEST(FirmwareVersionTableTest, TheVersionIsCutAtTheLineEndAndSplitAtTheFirstComma) {
    FirmwareVersionTable table;
    table.ApplyLine("BOOT2,SIMBOOT 1.1.5\r\n[VERSION]NAV, 7");
    table.ApplyLine("PIOAPP ,  3.2, build 7\n");
    table.ApplyLine("BLUETOOTH,");
    EXPECT_EQ(table.VersionOf("BOOT2"), "SIMBOOT 1.1.5");
    EXPECT_EQ(table.VersionOf("NAV"), "");
    EXPECT_EQ(table.VersionOf("PIOAPP"), "3.2, build 7");
    EXPECT_EQ(table.VersionOf("BLUETOOTH"), "");
    table.ApplyLine("PIOBOOT, 4.0");
    table.Clear();
    for (const auto& row : table.Rows()) EXPECT_EQ(row.version, "") << row.component;
}

}  // namespace
