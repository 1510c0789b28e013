/*
 * Table-driven checks of the static-file helpers. WebSitePath turns a request path into a file
 * under the site folder, or an empty path when refused. WebPathIsPlain flags whole "." and ".."
 * segments. WebMediaType picks a content type from the file name. WebStaticFiles::Open serves only
 * regular files, following symbolic links. Matches compares a header's entity-tag list with a tag.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDirectory.h"
#include "web/WebStaticFiles.h"

namespace {

TEST(WebStaticFilesTest, RefusesEveryPathThatCouldLeaveTheFolderOrNameAHiddenFile) {
    const std::filesystem::path folder = "/srv/site";
    struct Case {
        std::string path, expected;
    };
    // An empty expected path means refused. "/" alone maps to index.html, but a trailing slash
    // elsewhere, an empty segment, any segment starting with a dot, a backslash, a newline, a path
    // without a leading slash, and an empty path are all refused. The string built with length 12
    // keeps its NUL byte, so the path really carries it.
    const Case cases[] = {
        {"/", "/srv/site/index.html"},
        {"/app.js", "/srv/site/app.js"},
        {"/lib/chart.js", "/srv/site/lib/chart.js"},
        {"/..", ""},
        {"/../etc/passwd", ""},
        {"/lib/../../etc/passwd", ""},
        {"/lib/..", ""},
        {"/./app.js", ""},
        {"/.git/config", ""},
        {"/lib/.hidden", ""},
        {"//etc/passwd", ""},
        {"/lib//chart.js", ""},
        {"/lib/", ""},
        {"/..\\..\\etc\\passwd", ""},
        {std::string("/app.js\0.png", 12), ""},
        {"/a\nb", ""},
        {"app.js", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WebSitePath(folder, c.path).string(), c.expected) << c.path;
    // With no folder, every path is refused.
    EXPECT_EQ(WebSitePath("", "/app.js").string(), "");
}

TEST(WebStaticFilesTest, APathWithADotSegmentIsNotPlain) {
    struct Case {
        std::string path;
        bool plain;
    };
    // Only whole segments "." and ".." make a path not plain. "/a..b/c" has its dots inside a
    // segment, and "/.hidden" and "/a//b" are plain even though WebSitePath refuses them. "../x"
    // counts even without a leading slash.
    const Case cases[] = {
        {"/", true},
        {"/api/v1/state", true},
        {"/lib/chart.min.js", true},
        {"/a..b/c", true},
        {"/.hidden", true},
        {"/..", false},
        {"/.", false},
        {"/a/../b", false},
        {"/a/./b", false},
        {"/api/v1/logs/..", false},
        {"../x", false},
        {"/a//b", true},
    };
    for (const Case& c : cases) EXPECT_EQ(WebPathIsPlain(c.path), c.plain) << c.path;
}

TEST(WebStaticFilesTest, NamesTheMediaTypesThePageUses) {
    struct Case {
        std::string name, expected;
    };
    // The extension is compared without regard to case (".PNG"), and only the last one counts
    // ("Chart.min.js"). A name that is only an extension (".js") or has an unknown last extension
    // falls back to octet-stream.
    const Case cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"style.css", "text/css; charset=utf-8"},
        {"app.js", "text/javascript; charset=utf-8"},
        {"Chart.min.js", "text/javascript; charset=utf-8"},
        {"favicon.svg", "image/svg+xml"},
        {"web-status.PNG", "image/png"},
        {"data.json", "application/json"},
        {"notes", "application/octet-stream"},
        {".js", "application/octet-stream"},
        {"archive.tar.gz", "application/octet-stream"},
    };
    for (const Case& c : cases) EXPECT_EQ(WebMediaType(c.name), c.expected) << c.name;
}

TEST(WebStaticFilesTest, OpensRegularFilesAndFollowsALinkPlacedInTheFolder) {
    TempDirectory site;
    TempDirectory library;
    site.Write("index.html", "<!doctype html>");
    site.Write("lib/sub/keep.txt", "folder");
    const std::string chart = library.Write("chart.js", "// chart library");
    // The link points outside the site folder, yet Open must still follow it.
    std::filesystem::create_symlink(chart, site.Path() / "lib" / "chart.js");
    const WebStaticFiles files(site.Path());

    const WebStaticFile index = files.Open("/");
    ASSERT_EQ(index.status, 200);
    // The size is the byte count of "<!doctype html>", 15 bytes. Open hands back an open
    // descriptor, which the caller closes.
    EXPECT_EQ(index.size, 15u);
    EXPECT_EQ(index.contentType, "text/html; charset=utf-8");
    ::close(index.fd);

    const WebStaticFile linked = files.Open("/lib/chart.js");
    ASSERT_EQ(linked.status, 200);
    // The size is the target's 16 bytes, not the link's, so the link was followed.
    EXPECT_EQ(linked.size, 16u);
    ::close(linked.fd);

    // A folder is not a page, nor is a missing file.
    EXPECT_EQ(files.Open("/lib/sub").status, 404);
    EXPECT_EQ(files.Open("/missing.js").status, 404);
    // A regular file used as a folder is also 404.
    EXPECT_EQ(files.Open("/index.html/x").status, 404);
    // Nor a pipe, which is not waited on.
    ASSERT_EQ(::mkfifo(site.PathOf("fifo.js").c_str(), 0600), 0);
    EXPECT_EQ(files.Open("/fifo.js").status, 404);
}

TEST(WebStaticFilesTest, AnEntityTagMatchesItselfInAListWeakOrAnyAndNothingElse) {
    const std::string tag = "\"1a-17f\"";
    struct Case {
        std::string header;
        bool matches;
    };
    // Matches: the exact tag, its weak W/ form, a comma list with or without spaces, a trailing
    // space, and "*". No match: the tag without quotes, an empty header, or a lone comma.
    const Case cases[] = {
        {"\"1a-17f\"", true},
        {"W/\"1a-17f\"", true},
        {"\"0-0\", \"1a-17f\"", true},
        {"\"0-0\",\"1a-17f\" ", true},
        {"*", true},
        {"\"1a-17e\"", false},
        {"1a-17f", false},
        {"", false},
        {",", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WebStaticFiles::Matches(c.header, tag), c.matches) << c.header;
    // When there is no tag, even "*" does not match.
    EXPECT_FALSE(WebStaticFiles::Matches("*", ""));
}

}  // namespace
