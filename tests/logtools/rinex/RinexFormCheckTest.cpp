// The form check both conversion dialogs share: range, canonical text, width, "-0" and what a
// refusal leaves in the box.

#include <gtest/gtest.h>

#include <string>

#include "logtools/rinex/RinexFormCheck.h"

namespace {

const RinexFormMessage kRefusal{"out of range", "Caption"};

TEST(RinexFormCheckTest, IntegersAreRangeCheckedAndRewritten) {
    struct Case {
        const char* text;
        RinexFormRule rule;
        bool passed;
        const char* after;
    } cases[] = {
        {" 7", {0, 59, "%2d", kRefusal}, true, " 7"},
        {"59x", {0, 59, "%2d", kRefusal}, true, "59"},
        {"60", {0, 59, "%2d", kRefusal}, false, "60"},
        {"-1", {0, 59, "%2d", kRefusal}, false, "-1"},
        {"-0", {-90, 90, "%2d", kRefusal}, true, " 0"},
        {"-0", {-90, 90, "%2d", kRefusal, kWholeText, true}, true, "-0"},
        {"-05", {-90, 90, "%2d", kRefusal, kWholeText, true}, true, "-5"},
        {"12345", {0, 9999, "%d", kRefusal, 4}, true, "1234"},
        {"1-0", {-9, 9, "%d", kRefusal, 1, true}, true, "1"},
    };
    for (const Case& c : cases) {
        RinexFormMessages messages;
        RinexFormCheck check(messages, RinexFormCheck::RefusedText::kKeep);
        std::string text = c.text;
        check.Integer(text, c.rule);
        EXPECT_EQ(check.Passed(), c.passed) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
        EXPECT_EQ(messages.size(), c.passed ? 0u : 1u) << c.text;
    }
}

TEST(RinexFormCheckTest, RealsAreRangeCheckedAndRewrittenAtTheirWidth) {
    RinexFormMessages messages;
    RinexFormCheck check(messages, RinexFormCheck::RefusedText::kKeep);
    std::string seconds = "12.5";
    check.Real(seconds, {0.0, 59.999999, "%8.6f", kRefusal});
    EXPECT_EQ(seconds, "12.500000");
    std::string height = "123.456789";
    check.Real(height, {-10.0, 1000.0, "%8.4f", kRefusal, 5});
    EXPECT_EQ(height, "123.4000");
    EXPECT_TRUE(check.Passed());
    EXPECT_TRUE(messages.empty());
}

TEST(RinexFormCheckTest, ARefusalAddsItsMessageAndKeepsOrEmptiesTheBoxAsTheFormWants) {
    for (RinexFormCheck::RefusedText refused :
         {RinexFormCheck::RefusedText::kKeep, RinexFormCheck::RefusedText::kEmpty}) {
        RinexFormMessages messages;
        RinexFormCheck check(messages, refused);
        std::string good = "5";
        std::string bad = "61";
        std::string worse = "-3.5";
        check.Integer(good, {0, 59, "%2d", kRefusal});
        check.Integer(bad, {0, 59, "%2d", kRefusal});
        check.Real(worse, {0.0, 60.0, "%8.6f", {"negative", ""}});
        EXPECT_FALSE(check.Passed());
        EXPECT_EQ(good, " 5");
        const bool kept = refused == RinexFormCheck::RefusedText::kKeep;
        EXPECT_EQ(bad, kept ? "61" : "");
        EXPECT_EQ(worse, kept ? "-3.5" : "");
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].text, "out of range");
        EXPECT_EQ(messages[0].caption, "Caption");
        EXPECT_EQ(messages[1].text, "negative");
        EXPECT_EQ(messages[1].caption, "");
    }
}

}  // namespace
