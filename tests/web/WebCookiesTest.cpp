/*
 * Checks how cookies are read from a Cookie header and written as Set-Cookie values, and how
 * session tokens are made, checked, compared and digested. WebCookieValues must return every value
 * of exactly the named cookie, in header order. The Set-Cookie builders must produce exact strings
 * with a fixed attribute order. The token tests draw a thousand tokens and check their form, that
 * no two repeat, and that no digit place is stuck. They also check that comparison and digest tell
 * apart tokens differing in one character.
 */
#include <gtest/gtest.h>

#include <set>

#include "web/WebCookies.h"
#include "web/WebToken.h"

namespace {

TEST(WebCookiesTest, FindsEveryValueOfTheNamedCookie) {
    struct Case {
        const char* header;
        std::vector<std::string> values;
    };
    // Rows cover separators with and without a space, spaces and quotes stripped from around the
    // value, and a repeated cookie giving both values. They also cover an empty value giving one
    // empty string, names that only share a prefix or suffix giving nothing, a name with no '='
    // giving nothing, and a value that itself holds '=' kept whole after the first '='.
    const Case cases[] = {
        {"tessaview_session=abc", {"abc"}},
        {"theme=dark; tessaview_session=abc; lang=en", {"abc"}},
        {"theme=dark;tessaview_session=abc", {"abc"}},
        {"  tessaview_session = \"abc\" ", {"abc"}},
        {"tessaview_session=abc; tessaview_session=def", {"abc", "def"}},
        {"tessaview_session=", {""}},
        {"x_tessaview_session=abc; tessaview_session_old=def; tessaview_sessio=ghi", {}},
        {"tessaview_session", {}},
        {"", {}},
        {"a=b=c; tessaview_session=d=e", {"d=e"}},
    };
    // The header is streamed as failure context, so a failing row names its input.
    for (const Case& row : cases) EXPECT_EQ(WebCookieValues(row.header, "tessaview_session"), row.values) << row.header;
}

TEST(WebCookiesTest, TheSessionCookieIsHiddenFromScriptsAndOtherSitesAndSecureOverTls) {
    EXPECT_EQ(WebSessionCookie("s", "v", false), "s=v; Path=/; HttpOnly; SameSite=Strict");
    // Secure is added only when the last argument is true, and it comes after SameSite.
    EXPECT_EQ(WebSessionCookie("s", "v", true), "s=v; Path=/; HttpOnly; SameSite=Strict; Secure");
    // An expired cookie is the empty value with Max-Age=0 placed after Secure.
    EXPECT_EQ(WebExpiredCookie("s", true), "s=; Path=/; HttpOnly; SameSite=Strict; Secure; Max-Age=0");
    // The kept cookie takes its own path and a lifetime in seconds, here 60, written as Max-Age
    // after every other attribute.
    EXPECT_EQ(WebKeptCookie("d", "v", "/api/v1/login", 60, false), "d=v; Path=/api/v1/login; HttpOnly; SameSite=Strict; Max-Age=60");
    EXPECT_EQ(WebKeptCookie("d", "v", "/api/v1/login", 60, true),
              "d=v; Path=/api/v1/login; HttpOnly; SameSite=Strict; Secure; Max-Age=60");
}

TEST(WebTokenTest, TokensAre256RandomBitsInHexEachOfItsOwn) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::optional<std::string> token = MakeWebToken();
        ASSERT_TRUE(token);
        EXPECT_TRUE(IsWebTokenForm(*token)) << *token;
        // insert returns false in second for a value already present, so any repeated token fails
        // here.
        EXPECT_TRUE(seen.insert(*token).second);
    }
    // Every hex digit turns up in every place over a thousand tokens: nothing is stuck.
    const std::string first = *seen.begin();
    // For each place, the digits seen there across all thousand tokens are collected; 16 distinct
    // characters means every hex digit appeared at that place.
    for (size_t place = 0; place < kWebTokenLength; ++place) {
        std::set<char> digits;
        for (const std::string& token : seen) digits.insert(token[place]);
        EXPECT_EQ(digits.size(), 16u) << place;
    }
}

TEST(WebTokenTest, OnlyAnExactTokenMatches) {
    const std::string token = MakeWebToken().value_or("");
    std::string lastChanged = token;
    // The last character becomes 'f', or 'e' if it already was 'f', so the copy always differs in
    // exactly one place.
    lastChanged.back() = lastChanged.back() == 'f' ? 'e' : 'f';
    std::string firstChanged = token;
    firstChanged.front() = firstChanged.front() == 'f' ? 'e' : 'f';
    EXPECT_TRUE(SameWebToken(token, std::string(token)));
    // Refused in turn: a change at the end, a change at the start, one character short, one
    // character extra, and the empty string.
    for (const std::string& other : {lastChanged, firstChanged, token.substr(0, 63), token + "0", std::string()})
        EXPECT_FALSE(SameWebToken(token, other)) << other;
    // Upper-case digits, 63 characters and a non-hex 'g' all fail, so the form is exactly 64
    // lower-case hex digits.
    EXPECT_FALSE(IsWebTokenForm(std::string(64, 'A')));
    EXPECT_FALSE(IsWebTokenForm(std::string(63, 'a')));
    EXPECT_FALSE(IsWebTokenForm(std::string(63, 'a') + "g"));
    // A one-character change must change the digest.
    EXPECT_NE(WebTokenDigest(token), WebTokenDigest(lastChanged));
    // WebTokenDigest returns something that holds a value, and its size is 32 bytes.
    EXPECT_EQ(WebTokenDigest(token)->size(), 32u);
}

}  // namespace
