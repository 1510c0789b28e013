#include <gtest/gtest.h>

#include <string>

#include "web/WebMessages.h"

namespace {

TEST(WebMessagesTest, JsonStringEscapesQuotesBackslashesAndEveryControlCharacter) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\logs", "\"C:\\\\logs\""},
        {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x1b[31m", "\"\\u001b[31m\""},
        {"G05 \xc2\xb0", "\"G05 \xc2\xb0\""},  // UTF-8 passes as it is
    };
    for (const Case& c : cases) EXPECT_EQ(WebJsonString(c.text), c.expected);
}

TEST(WebMessagesTest, ErrorIsAJsonObjectWithTheStatus) {
    const WebReply reply = WebReply::Error(413, "too \"large\"");
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.contentType, "application/json");
    EXPECT_EQ(reply.body, "{\"error\":\"too \\\"large\\\"\"}");
}

}  // namespace
