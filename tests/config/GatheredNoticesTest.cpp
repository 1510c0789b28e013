#include <gtest/gtest.h>

#include "logging/GatheredNotices.h"

TEST(GatheredNoticesTest, OneShowingAtATimeTellsEveryTextGatheredMeanwhile) {
    GatheredNotices notices;
    EXPECT_TRUE(notices.Add("first"));
    // Due but not yet shown: later texts join it.
    EXPECT_FALSE(notices.Add("second"));
    EXPECT_EQ(notices.Take(), "first\nsecond");
    // Up: what comes now waits for the next box of the same showing.
    EXPECT_FALSE(notices.Add("third"));
    EXPECT_FALSE(notices.Add("fourth"));
    EXPECT_EQ(notices.Take(), "third\nfourth");
    EXPECT_EQ(notices.Take(), "");
    // Ended: the next text asks for a showing of its own.
    EXPECT_TRUE(notices.Add("fifth"));
    EXPECT_EQ(notices.Take(), "fifth");
    EXPECT_EQ(notices.Take(), "");
}
