#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "shell/TerminalProfileKeywords.h"
#include "shell/TerminalReplyKeyword.h"

namespace {

TEST(TerminalReplyKeyword, SubscribesTheBracketedKeywordOfATypedCommand) {
    struct Case {
        std::string typed;
        std::optional<std::string> reply;
    };
    const Case cases[] = {
        {"[PING]", "[PING]"},
        {"[output] pvt1b", "[OUTPUT]"},
        {"[OUTPUT]PVT1B,ONCE", "[OUTPUT]"},
        {"[output]pvt1b,once", "[OUTPUT]"},
        {"[ ver sion ]", "[VERSION]"},
        {"x[abc]", "[ABC]"},
        {"[PVT1B]", std::nullopt},
        {"[pvt1b]", std::nullopt},
        {"[ PVT1B ]", std::nullopt},
        {"[OK]", std::nullopt},
        {"[??]", std::nullopt},
        {"[ O K ]", "[OK]"},
        {"[RTK]", "[RTK]"},
        {"[ABC", std::nullopt},
        {"ABC]", std::nullopt},
        {"]x[abc]", std::nullopt},
        {"", std::nullopt},
        {"[   ]", "[]"},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalReplyKeyword::For(c.typed), c.reply) << c.typed;
}

TEST(TerminalProfileKeywords, ListsTheProfileRepliesInOrder) {
    const auto& keywords = TerminalProfileKeywords::kKeywords;
    EXPECT_EQ(keywords.front(), "[PROFILE_BEGIN]");
    EXPECT_EQ(keywords.back(), "[PROFILE_END]");
    EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "[OUTPUT]"), 2);
    EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "[PORT]"), 2);
    for (const std::string_view keyword : keywords) {
        EXPECT_EQ(keyword.front(), '[') << keyword;
        EXPECT_EQ(keyword.back(), ']') << keyword;
        if (keyword != "[OUTPUT]" && keyword != "[PORT]") {
            EXPECT_EQ(std::count(keywords.begin(), keywords.end(), keyword), 1) << keyword;
        }
    }
}

}  // namespace
