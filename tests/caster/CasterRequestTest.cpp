#include <gtest/gtest.h>

#include "caster/CasterRequest.h"
#include "ntrip/Base64.h"

namespace {

using Kind = CasterRequest::Kind;

TEST(CasterRequestTest, ReadsEachRequestFormAtEverySplitPoint) {
    struct Case {
        const char* name;
        std::string request;
        std::string mountpoint;
        bool ntrip2;
        std::optional<std::string> user;
        std::string password;
    };
    const Case cases[] = {
        {"NTRIP 1", "GET /BASE1 HTTP/1.0\r\nUser-Agent: NTRIP x\r\nAuthorization: Basic " + Base64Encode("u:p:w") + "\r\n\r\n",
         "BASE1", false, "u", "p:w"},
        {"NTRIP 2", "GET /BASE1 HTTP/1.1\r\nHost: h\r\nntrip-version: Ntrip/2.0\r\n\r\n", "BASE1", true, std::nullopt, ""},
        {"LF only and escapes", "GET /A%2Db?x=1 HTTP/1.1\nAuthorization: basic " + Base64Encode("u:") + "\n\n", "A-b",
         false, "u", ""},
        {"sourcetable", "GET / HTTP/1.0\r\n\r\n", "", false, std::nullopt, ""},
        {"not Base64", "GET /M HTTP/1.0\r\nAuthorization: Basic %%%\r\n\r\n", "M", false, std::nullopt, ""},
    };
    for (const Case& row : cases) {
        for (size_t split = 0; split <= row.request.size(); ++split) {
            SCOPED_TRACE(std::string(row.name) + " split " + std::to_string(split));
            CasterRequest request;
            const Kind first = request.Feed(std::string_view(row.request).substr(0, split));
            ASSERT_EQ(first, split == row.request.size() ? Kind::kComplete : Kind::kIncomplete);
            ASSERT_EQ(request.Feed(std::string_view(row.request).substr(split)), Kind::kComplete);
            EXPECT_EQ(request.method(), "GET");
            EXPECT_EQ(request.mountpoint(), row.mountpoint);
            EXPECT_EQ(request.ntrip2(), row.ntrip2);
            EXPECT_EQ(request.user(), row.user);
            EXPECT_EQ(request.password(), row.password);
        }
    }
}

TEST(CasterRequestTest, RefusesWhatIsNoHttpRequest) {
    const std::string cases[] = {
        "SOURCE pw /BASE1\r\n\r\n",
        "GET BASE1 HTTP/1.0\r\n\r\n",
        "GET /BASE%4 HTTP/1.0\r\n\r\n",
        "GET /BASE1\r\n\r\n",
        "GET /" + std::string(CasterRequest::kMaxHeaderBytes, 'A'),
        "GET / HTTP/1.0\r\n" + std::string(CasterRequest::kMaxHeaderBytes, 'A') + "\r\n",
        // Two Authorization fields, readable or not, in either order.
        "GET /M HTTP/1.0\r\nAuthorization: Basic " + Base64Encode("rover:s3cret") +
            "\r\nauthorization: Basic %%%\r\n\r\n",
        "GET /M HTTP/1.0\r\nAuthorization: Digest x\r\nAuthorization: Basic " + Base64Encode("rover:s3cret") +
            "\r\n\r\n",
        "GET /M HTTP/1.0\r\nAuthorization: Basic " + Base64Encode("rover:s3cret") + "\r\nAuthorization: Basic " +
            Base64Encode("other:pw") + "\r\n\r\n",
    };
    for (const std::string& text : cases) {
        CasterRequest request;
        EXPECT_EQ(request.Feed(text), Kind::kMalformed) << text.substr(0, 40);
    }
}

}  // namespace
