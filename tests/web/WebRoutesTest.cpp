/*
 * Checks WebRoutes. Add registers a method, a path, an access level and a handler, and a path
 * ending in '/' acts as a prefix for anything strictly below it. Find returns the exact route for
 * the method, or else the longest matching prefix, or else null. Through an optional pointer it
 * also reports whether the path is known under any method. Named and Which turn a matched route
 * into its name by calling its handler.
 */
#include <gtest/gtest.h>

#include <string>

#include "web/WebRoutes.h"

namespace {

WebHandler Named(const std::string& name) {
    return [name](const WebRequest&) { return WebReply::Json("\"" + name + "\""); };
}

std::string Which(const WebRoutes& routes, const std::string& method, const std::string& path,
                  bool* known = nullptr) {
    const WebRoutes::Route* route = routes.Find(method, path, known);
    // The handler is called with an empty request, and its body is the quoted name; "none" marks
    // no match.
    return route ? route->handler(WebRequest{}).body : "none";
}

class WebRoutesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Nested prefixes sit next to an exact path with the same name as a prefix, and that path
        // is registered for two methods.
        routes.Add("GET", "/api/v1/logs/", WebAccess::kSignedIn, Named("logs folder"));
        routes.Add("GET", "/api/v1/logs/file/", WebAccess::kSignedIn, Named("file folder"));
        routes.Add("GET", "/api/v1/logs/file", WebAccess::kSignedIn, Named("file"));
        routes.Add("DELETE", "/api/v1/logs/file", WebAccess::kChange, Named("delete"));
        routes.Add("GET", "/api/v1/state", WebAccess::kSignedIn, Named("state"));
    }
    WebRoutes routes;
};

TEST_F(WebRoutesTest, ExactRouteWinsOverPrefixAndLongestPrefixWinsOverShorter) {
    struct Case {
        std::string method, path, expected;
    };
    // The first path matches the exact route over both prefixes that cover it. "file/a.rnx" takes
    // "file/" over the shorter "logs/".
    const Case cases[] = {
        {"GET", "/api/v1/logs/file", "\"file\""},
        {"DELETE", "/api/v1/logs/file", "\"delete\""},
        {"GET", "/api/v1/logs/file/a.rnx", "\"file folder\""},
        {"GET", "/api/v1/logs/other", "\"logs folder\""},
        {"GET", "/api/v1/state", "\"state\""},
        // A prefix covers what is below it, not the folder's own name nor a longer name.
        {"GET", "/api/v1/logs", "none"},
        {"GET", "/api/v1/stateX", "none"},
        {"GET", "/api/v1/state/", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Which(routes, c.method, c.path), c.expected) << c.method << " " << c.path;
}

TEST_F(WebRoutesTest, TellsAPathKnownUnderAnotherMethodFromAnUnknownOne) {
    bool known = false;
    // POST was never added for this path, yet GET and DELETE were, so it counts as known.
    EXPECT_EQ(Which(routes, "POST", "/api/v1/logs/file", &known), "none");
    EXPECT_TRUE(known);
    // A path covered only by a prefix route under another method counts as known as well.
    EXPECT_EQ(Which(routes, "POST", "/api/v1/logs/x/y", &known), "none");
    EXPECT_TRUE(known);
    // The flag is set to false here although it was true, so Find writes it on every call.
    EXPECT_EQ(Which(routes, "GET", "/api/v1/nothing", &known), "none");
    EXPECT_FALSE(known);
    EXPECT_EQ(Which(routes, "GET", "/api/v1/state", &known), "\"state\"");
    EXPECT_TRUE(known);
}

TEST_F(WebRoutesTest, KeepsEachRoutesAccess) {
    // The known pointer defaults to null, so Find can be called without it.
    EXPECT_EQ(routes.Find("DELETE", "/api/v1/logs/file")->access, WebAccess::kChange);
    EXPECT_EQ(routes.Find("GET", "/api/v1/logs/file")->access, WebAccess::kSignedIn);
}

}  // namespace
