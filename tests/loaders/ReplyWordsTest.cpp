#include "loaders/ReplyWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

struct WordsCase {
    std::string reply;
    Words expected;
};

TEST(ReplyWordsTest, SkipsLeadingBlanksSplitsAtRunsOfSeparatorsAndUpperCases) {
    const WordsCase cases[] = {
        {"boot v1.2,ok\r\n", {"BOOT", "V1.2", "OK"}},
        {"a, b ,c\t;d/e", {"A", "B", "C", "D", "E"}},
        {"a,,b;;/c", {"A", "B", "C"}},
        {"done,", {"DONE"}},
        {",a", {"", "A"}},
        {"  ,a", {"", "A"}},
        {" ping,nav_prog\r\n", {"PING", "NAV_PROG"}},
        {"\t \tping,nav_prog", {"PING", "NAV_PROG"}},
        {" \t", {}},
        {"", {}},
        {std::string("a\0b", 3), {std::string("A\0B", 3)}},
    };
    for (const WordsCase& c : cases) EXPECT_EQ(SplitReplyWords(c.reply), c.expected) << c.reply;
}

TEST(ReplyWordsTest, KeepsTheFirst32Words) {
    std::string reply;
    for (int i = 0; i < 40; ++i) reply += "w" + std::to_string(i) + ",";
    const Words words = SplitReplyWords(reply);
    ASSERT_EQ(words.size(), 32u);
    EXPECT_EQ(words.front(), "W0");
    EXPECT_EQ(words.back(), "W31");
}

}  // namespace
