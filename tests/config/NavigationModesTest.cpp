// The "[PRDGPSMODE]" commands and the reading of its reply lines.

#include <gtest/gtest.h>

#include "receiversetup/NavigationModes.h"

TEST(NavigationModesTest, CommandsNameTheRowsSource) {
    EXPECT_EQ(NavigationModeCommand(0, true), "[PRDGPSMODE]RTCM1,ON\r\n");
    EXPECT_EQ(NavigationModeCommand(1, false), "[PRDGPSMODE]WAASEGNOS,OFF\r\n");
    EXPECT_EQ(NavigationModeCommand(2, true), "[PRDGPSMODE]HRQJV,ON\r\n");
    EXPECT_EQ(NavigationModeCommand(3, true), "");
    EXPECT_EQ(NavigationModeCommand(-1, false), "");
    EXPECT_EQ(NavigationModeQuery(), "[PRDGPSMODE]\r\n");
}

TEST(NavigationModesTest, ReplyLinesSetOneRow) {
    struct Case {
        const char* name;
        const char* text;
        int row;  // -1: ignored
        bool on;
    } cases[] = {
        {"[PRDGPSMODE]", "[PRDGPSMODE] waasegnos , on\r\n", 1, true},
        {"[PRDGPSMODE]", "[PRDGPSMODE]RTCM1,ON*3C\r\n", 0, true},
        {"[PRDGPSMODE]", "[PRDGPSMODE]HRQJV,OFF\r\n", 2, false},
        {"[PRDGPSMODE]", "[PRDGPSMODE]HRQJV,\r\n", 2, false},      // empty state is off
        {"[PRDGPSMODE]", "[PRDGPSMODE]RTCM1,ONLY\r\n", 0, false},  // only ON itself is on
        {"[PRDGPSMODE]", "[PRDGPSMODE]RTCM2,ON\r\n", -1, false},   // not in the table
        {"[PRDGPSMODE]", "[PRDGPSMODE]WAAS,ON\r\n", -1, false},    // exact names only
        {"[OK]", "[OK]PRDGPSMODE\r\n", -1, false},
    };
    for (const Case& c : cases) {
        const auto reply = ParseNavigationModeReply(c.name, c.text);
        if (c.row < 0) {
            EXPECT_FALSE(reply.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(reply.has_value()) << c.text;
        EXPECT_EQ(reply->row, c.row) << c.text;
        EXPECT_EQ(reply->on, c.on) << c.text;
    }
}
