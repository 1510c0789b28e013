#include <gtest/gtest.h>

#include "ntrip/NtripResponse.h"

namespace {

using Kind = NtripResponse::Kind;

struct Case {
    const char* name;
    std::string answer;
    Kind kind;
    std::string body;
    std::string error;
    bool chunked = false;
};

const std::string kData = std::string("\xD3\x00\x13\x3E\xD7", 5);

TEST(NtripResponseTest, TellsEachAnswerAtEverySplitPoint) {
    const Case cases[] = {
        {"v1 stream", "ICY 200 OK\r\n" + kData, Kind::kStream, kData, ""},
        {"v1 stream with a blank line", "ICY 200 OK\r\n\r\n" + kData, Kind::kStream, kData, ""},
        {"v1 stream with fields", "ICY 200 OK\r\nServer: X/1.0\r\nDate: now\r\n\r\n" + kData, Kind::kStream,
         kData, ""},
        {"v1 stream whose data starts like a field", "ICY 200 OK\r\nA\xD3:x\r\n", Kind::kStream,
         "A\xD3:x\r\n", ""},
        {"v1 stream of NMEA text", "ICY 200 OK\r\n$GPGGA,1*00\r\n", Kind::kStream, "$GPGGA,1*00\r\n", ""},
        {"v2 stream",
         "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/data\r\n\r\n" + kData,
         Kind::kStream, kData, ""},
        {"v2 chunked stream",
         "HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\nTransfer-Encoding: Chunked\r\n\r\n5\r\n" + kData,
         Kind::kStream, "5\r\n" + kData, "", true},
        {"v2 stream with LF only", "HTTP/1.0 200 OK\nContent-Type: gnss/data\n\n" + kData, Kind::kStream,
         kData, ""},
        {"v1 sourcetable", "SOURCETABLE 200 OK\r\nContent-Length: 5\r\n\r\nSTR;A", Kind::kSourcetable,
         "STR;A", ""},
        {"v2 sourcetable", "HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\nSTR;A",
         Kind::kSourcetable, "STR;A", ""},
        {"401", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n",
         Kind::kUnauthorized, "", "wrong user or password"},
        {"v1 401", "HTTP/1.0 401 Unauthorized\r\n\r\n", Kind::kUnauthorized, "", "wrong user or password"},
        {"404", "HTTP/1.1 404 Not Found\r\n\r\n", Kind::kRefused, "", "the caster answered 404 Not Found"},
        {"503", "HTTP/1.1 503 Service Unavailable\r\n\r\n", Kind::kRefused, "",
         "the caster answered 503 Service Unavailable"},
        {"a reason with control bytes", "HTTP/1.1 500 Bad\x1b[31m\r\n\r\n", Kind::kRefused, "",
         "the caster answered 500 Bad?[31m"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n", Kind::kMalformed, "",
         "the caster's answer is neither NTRIP nor HTTP"},
        {"a bad status code", "HTTP/1.1 2x0 OK\r\n\r\n", Kind::kMalformed, "",
         "the caster's answer is neither NTRIP nor HTTP"},
    };
    for (const Case& c : cases) {
        for (size_t split = 0; split <= c.answer.size(); ++split) {
            NtripResponse response;
            std::string body;
            Kind kind = response.Feed(c.answer.substr(0, split), body);
            if (kind == Kind::kIncomplete)
                kind = response.Feed(c.answer.substr(split), body);
            else if (kind == Kind::kStream || kind == Kind::kSourcetable)
                response.Feed(c.answer.substr(split), body);
            ASSERT_EQ(kind, c.kind) << c.name << " split " << split;
            ASSERT_EQ(body, c.body) << c.name << " split " << split;
            ASSERT_EQ(response.error(), c.error) << c.name;
            ASSERT_EQ(response.chunked(), c.chunked) << c.name;
        }
    }
}

TEST(NtripResponseTest, AHeaderThatNeverEndsIsRefusedOnceTooLong) {
    NtripResponse response;
    std::string body;
    ASSERT_EQ(response.Feed("HTTP/1.1 200 OK\r\n", body), Kind::kIncomplete);
    Kind kind = Kind::kIncomplete;
    for (int i = 0; i < 1000 && kind == Kind::kIncomplete; ++i)
        kind = response.Feed("X-Filler: 0123456789\r\n", body);
    EXPECT_EQ(kind, Kind::kMalformed);
    EXPECT_EQ(response.error(), "the caster's answer header is too long");
}

// An answer whose header, the blank line that ends it included, is headerBytes long, one long
// field padding it out; the data follows.
std::string AnswerWithHeaderOf(const std::string& statusLine, size_t headerBytes) {
    const std::string start = statusLine + "X-Filler: ";
    return start + std::string(headerBytes - start.size() - 4, 'f') + "\r\n\r\n" + kData;
}

TEST(NtripResponseTest, TheHeaderLimitHoldsForTheWholeHeaderHoweverTheBytesArrive) {
    constexpr size_t kLimit = NtripResponse::kMaxHeaderBytes;
    struct LimitCase {
        const char* name;
        std::string answer;
        bool taken;
    };
    const LimitCase cases[] = {
        {"v2 header at the limit", AnswerWithHeaderOf("HTTP/1.1 200 OK\r\n", kLimit), true},
        {"v2 header a byte over", AnswerWithHeaderOf("HTTP/1.1 200 OK\r\n", kLimit + 1), false},
        {"v2 header of 20 KiB", AnswerWithHeaderOf("HTTP/1.1 200 OK\r\n", 20 * 1024), false},
        {"v1 fields at the limit", AnswerWithHeaderOf("ICY 200 OK\r\n", kLimit), true},
        {"v1 fields a byte over", AnswerWithHeaderOf("ICY 200 OK\r\n", kLimit + 1), false},
        {"v1 field line of 20 KiB", AnswerWithHeaderOf("ICY 200 OK\r\n", 20 * 1024), false},
    };
    for (const LimitCase& c : cases) {
        for (const size_t piece : {c.answer.size(), size_t{1}, size_t{7}, size_t{1000}, size_t{4096}}) {
            NtripResponse response;
            std::string body;
            Kind kind = Kind::kIncomplete;
            for (size_t at = 0; at < c.answer.size(); at += piece)
                kind = response.Feed(std::string_view(c.answer).substr(at, piece), body);
            if (c.taken) {
                EXPECT_EQ(kind, Kind::kStream) << c.name << " in pieces of " << piece;
                EXPECT_EQ(body, kData) << c.name << " in pieces of " << piece;
            } else {
                EXPECT_EQ(kind, Kind::kMalformed) << c.name << " in pieces of " << piece;
                EXPECT_EQ(response.error(), "the caster's answer header is too long") << c.name;
                EXPECT_EQ(body, "") << c.name << " in pieces of " << piece;
            }
        }
    }
}

TEST(NtripResponseTest, ReadsTheContentLength) {
    NtripResponse response;
    std::string body;
    response.Feed("SOURCETABLE 200 OK\r\nContent-Length: 1234\r\n\r\n", body);
    ASSERT_TRUE(response.contentLength());
    EXPECT_EQ(*response.contentLength(), 1234u);
}

}  // namespace

namespace {

TEST(NtripResponseTest, ErrorWithoutMasksTheSecretInTheCastersReasonOnly) {
    NtripResponse refused;
    std::string body;
    refused.Feed("HTTP/1.1 403 no access for user:pw\r\n\r\n", body);
    EXPECT_EQ(refused.ErrorWithout("pw"), "the caster answered 403 no access for user:***");
    EXPECT_EQ(refused.ErrorWithout(""), "the caster answered 403 no access for user:pw");
    NtripResponse unauthorized;
    unauthorized.Feed("HTTP/1.1 401 Unauthorized\r\n\r\n", body);
    EXPECT_EQ(unauthorized.ErrorWithout("p"), "wrong user or password");
}

}  // namespace

namespace {

TEST(NtripResponseTest, AnNtrip1CastersErrorLineRefusesAServer) {
    std::string body;
    NtripResponse badPassword;
    EXPECT_EQ(badPassword.Feed("ERROR - Bad Password\r\n", body), NtripResponse::Kind::kUnauthorized);
    NtripResponse taken;
    EXPECT_EQ(taken.Feed("ERROR - Mount Point Taken or Invalid for pw\r\n", body), NtripResponse::Kind::kRefused);
    EXPECT_EQ(taken.ErrorWithout("pw"), "the caster refused: Mount Point Taken or Invalid for ***");
}

}  // namespace
