/*
 * Table test of WebChangeFromSameOrigin(headers, scheme), which decides whether a request that
 * changes something may go ahead. Header names are given in lower case. The request passes when
 * Origin equals the scheme, "://" and the Host, with the host compared without regard to case. It
 * also passes when neither Origin nor Sec-Fetch-Site is sent. It is refused for a different host,
 * port or scheme, for the origin "null", for a missing Host, and for any Sec-Fetch-Site other than
 * same-origin, same-site included.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "web/WebOriginCheck.h"

namespace {

TEST(WebOriginCheckTest, AChangeFromAnotherSiteIsRefusedAndOneFromThePageOrAProgramPasses) {
    using Headers = std::map<std::string, std::string>;
    struct Case {
        std::string name;
        Headers headers;
        std::string scheme;
        bool allowed;
    };
    // The TLS rows show the scheme argument, not the Host header, supplies the expected scheme: an
    // http origin fails when the scheme is https.
    const Case cases[] = {
        {"the page", {{"host", "127.0.0.1:8080"}, {"origin", "http://127.0.0.1:8080"}}, "http", true},
        {"the page by name", {{"host", "LOCALHOST:8080"}, {"origin", "http://localhost:8080"}}, "http", true},
        {"the page over TLS",
         {{"host", "base.local:8443"}, {"origin", "https://base.local:8443"}},
         "https",
         true},
        {"a program", {{"host", "127.0.0.1:8080"}}, "http", true},
        {"fetch metadata, same origin",
         {{"host", "127.0.0.1:8080"}, {"sec-fetch-site", "same-origin"}, {"origin", "http://127.0.0.1:8080"}},
         "http",
         true},
        {"another site", {{"host", "127.0.0.1:8080"}, {"origin", "https://attacker.example"}}, "http", false},
        {"another port", {{"host", "127.0.0.1:8080"}, {"origin", "http://127.0.0.1:9090"}}, "http", false},
        {"plain page to TLS",
         {{"host", "base.local:8443"}, {"origin", "http://base.local:8443"}},
         "https",
         false},
        {"a sandboxed frame", {{"host", "127.0.0.1:8080"}, {"origin", "null"}}, "http", false},
        {"no host", {{"origin", "http://127.0.0.1:8080"}}, "http", false},
        {"fetch metadata, cross site",
         {{"host", "127.0.0.1:8080"}, {"sec-fetch-site", "cross-site"}},
         "http",
         false},
        {"fetch metadata, same site",
         {{"host", "127.0.0.1:8080"}, {"sec-fetch-site", "same-site"}, {"origin", "http://127.0.0.1:8080"}},
         "http",
         false},
    };
    // Each failure is labelled with its case name.
    for (const Case& c : cases) EXPECT_EQ(WebChangeFromSameOrigin(c.headers, c.scheme), c.allowed) << c.name;
}

}  // namespace
