// Battery verdicts, temperature bars and the "[BATSTAT]" and "[PWALARMLVL]" replies.

#include <gtest/gtest.h>

#include "receiversetup/BatteryStatus.h"

// A word that matches two keys takes the verdict of the key tried first: LOWGOOD gives RunningDown
// because LOW is tried before GOOD, and NONEGOOD gives NotInstalled because NONE is tried first.
// Any other word, including the empty one and lower-case good, gives NotInstalled with an empty
// sentence.
TEST(BatteryStatusTest, VerdictsFollowTheSearchOrder) {
    struct Case {
        const char* word;
        BatteryState state;
        const char* sentence;
    } cases[] = {
        {"NONE", BatteryState::NotInstalled, " - less than 0.9V: no battery installed"},
        {"LOW", BatteryState::RunningDown, " - under voltage threshold; replace battery soon"},
        {"LOWGOOD", BatteryState::RunningDown, " - under voltage threshold; replace battery soon"},
        {"SWITCHED", BatteryState::Replace, " - already switched out; replace battery now"},
        {"GOOD", BatteryState::Good, " - above threshold; battery is operating properly"},
        {"NONEGOOD", BatteryState::NotInstalled, " - less than 0.9V: no battery installed"},
        {"good", BatteryState::NotInstalled, ""},  // case matters
        {"", BatteryState::NotInstalled, ""},
        {"FULL", BatteryState::NotInstalled, ""},
    };
    for (const Case& c : cases) {
        const BatteryVerdict verdict = JudgeBattery(c.word);
        // The streamed word names the failing case in the report.
        EXPECT_EQ(verdict.state, c.state) << c.word;
        EXPECT_EQ(verdict.sentence, c.sentence) << c.word;
    }
}

// Every expected position follows one rule: the temperature is cut toward zero to its whole part,
// held between -45 and 75, then raised by 45. So -44.9 becomes -44 and gives 1, 74.99 becomes 74
// and gives 119, and -0.5 becomes 0 and gives 45. Text that starts with no number reads as 0,
// while 12abc reads as 12 and gives 57.
TEST(BatteryStatusTest, TemperatureBarsAreClampedAndOffset) {
    struct Case {
        const char* text;
        int position;
    } cases[] = {
        {"-50", 0},
        {"-45", 0},
        {"-44.9", 1},
        {"0", 45},
        {"30", 75},
        {"30.9", 75},
        {"75", 120},
        {"80", 120},
        {"abc", 45},
        {"", 45},
        {"-0.5", 45},
        {"74.99", 119},
        {"75.01", 120},
        {"-45.01", 0},
        {"12abc", 57},
        // Not a decimal number: counts as 0.
        {"NAN", 45},
        {"nan", 45},
        {"-nan", 45},
        {"INF", 45},
        {"-inf", 45},
        // Numbers far out of range are held like any other.
        {"1e300", 120},
        {"-1e300", 0},
        {"3000000000", 120},
        {"-3000000000", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TemperatureBarPosition(c.text), c.position) << c.text;
    // The range is the span between the two limits, -45 and 75.
    EXPECT_EQ(kTemperatureBarRange, 120);
}

TEST(BatteryStatusTest, StatusReplyFillsBothPanes) {
    // After the tag, field 0 names the power source and field 2 is the source voltage with its
    // spaces trimmed. Fields 3 to 5 and 6 to 8 hold each battery's voltage, temperature and word.
    // The *1A tail left on the last word still lets SWITCHED be recognised.
    const BatteryStatusReply reply =
        BatteryStatusOf(ParseBatteryLine("[BATSTAT]BAT1,x, 12.1 ,7.9,30,LOWGOOD,8.2,-50,SWITCHED*1A\r\n"));
    ASSERT_TRUE(reply.powerSourceSentence.has_value());
    EXPECT_EQ(*reply.powerSourceSentence, "Power Source : Using Battery 1");
    EXPECT_EQ(reply.sourceVoltage, "12.1");
    EXPECT_EQ(reply.battery1.voltage, "7.9");
    EXPECT_EQ(reply.battery1.temperature, "30");
    EXPECT_EQ(reply.battery1.verdict.state, BatteryState::RunningDown);
    EXPECT_EQ(reply.battery1.barPosition, 75);
    EXPECT_EQ(reply.battery2.voltage, "8.2");
    EXPECT_EQ(reply.battery2.verdict.state, BatteryState::Replace);
    EXPECT_EQ(reply.battery2.barPosition, 0);
    // Only the closing CR LF is dropped from the stored line.
    EXPECT_EQ(reply.line, "[BATSTAT]BAT1,x, 12.1 ,7.9,30,LOWGOOD,8.2,-50,SWITCHED*1A");
}

TEST(BatteryStatusTest, PowerSourceIsComparedExactly) {
    EXPECT_EQ(BatteryStatusOf(ParseBatteryLine("[BATSTAT]EXT,0,12\r\n")).powerSourceSentence,
              std::optional<std::string>("Power Source : Using External Power"));
    EXPECT_EQ(BatteryStatusOf(ParseBatteryLine("[BATSTAT]BAT2\r\n")).powerSourceSentence,
              std::optional<std::string>("Power Source : Using Battery 2"));
    // The source word is matched exactly, so Ext gives no sentence at all.
    EXPECT_FALSE(BatteryStatusOf(ParseBatteryLine("[BATSTAT]Ext,0,12\r\n")).powerSourceSentence.has_value());
    // A short line leaves the missing batteries unrecognised.
    EXPECT_EQ(BatteryStatusOf(ParseBatteryLine("[BATSTAT]EXT\r\n")).battery2.verdict.state,
              BatteryState::NotInstalled);
}

TEST(BatteryStatusTest, ThresholdsSkipFieldZero) {
    // Field 0 is skipped and fields 1 to 3 fill the three levels, each trimmed.
    const BatteryThresholdsReply reply = ParseBatteryThresholds("[PWALARMLVL]3,7.1, 7.2,7.3\r\n");
    EXPECT_EQ(reply.lowTemperature, "7.1");
    EXPECT_EQ(reply.normalTemperature, "7.2");
    EXPECT_EQ(reply.highTemperature, "7.3");
    EXPECT_EQ(reply.line, "[PWALARMLVL]3,7.1, 7.2,7.3");
    EXPECT_EQ(BatteryStatusRequest(), "[OUTPUT]BATSTAT,ONCE\r\n[PWALARMLVL]\r\n");
}
