/*
 * Exercises the web server over real HTTP, through curl and through raw sockets. The tests cover
 * static files with their types, validators and cache headers, path and query checks, JSON
 * refusals, security headers, the gate's part, body and header limits, Host and Origin checks,
 * IPv6, start-up failures, concurrent handlers, downloads and restarting. Where it matters, a test
 * reads handlerCalls, gate.Accesses() or reports to show whether a request reached a route, the
 * gate or the service's log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "tests/support/ShareTestClient.h"
#include "tests/support/WaitUntil.h"
#include "tests/web/WebServerFixture.h"

namespace {

using WebServerHttpTest = WebServerFixture;

TEST_F(WebServerHttpTest, ServesThePagesFilesWithTheirTypesAndIndexAtTheRoot) {
    ASSERT_TRUE(StartServer()) << startError;
    EXPECT_NE(server.Port(), 0);
    struct Case {
        std::string path, type, body;
    };
    // Site files all get "no-cache", unlike the API's "no-store" checked further down.
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html><title>Tessaview</title>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>Tessaview</title>"},
        {"/style.css", "text/css; charset=utf-8", "body{margin:0}"},
        {"/app.js", "text/javascript; charset=utf-8", "'use strict';"},
    };
    for (const Case& c : cases) {
        const CurlReply reply = Curl(c.path);
        EXPECT_EQ(reply.status, 200) << c.path << " " << reply.log;
        EXPECT_EQ(reply.Header("content-type"), c.type) << c.path;
        EXPECT_EQ(reply.body, c.body) << c.path;
        EXPECT_EQ(reply.Header("cache-control"), "no-cache") << c.path;
    }
    // A HEAD gives the headers alone.
    const CurlReply head = Curl("/style.css", {"--head"});
    EXPECT_EQ(head.status, 200);
    // "body{margin:0}" is 14 bytes, so a HEAD still reports the length of the body it leaves out.
    EXPECT_EQ(head.Header("content-length"), "14");
    // Serving files never calls a route, so the echo counter stays at zero.
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(WebServerHttpTest, ABrowsersCopyOfAFileThatDidNotChangeIsNotSentAgain) {
    ASSERT_TRUE(StartServer()) << startError;
    const CurlReply first = Curl("/app.js");
    const std::string tag = first.Header("etag");
    ASSERT_FALSE(tag.empty());
    // A conditional GET with the tag from the first reply gets a 304 with no body and the same
    // tag, and it still carries the security headers.
    const CurlReply again = Curl("/app.js", {"--header", "If-None-Match: " + tag});
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");
    EXPECT_EQ(again.Header("etag"), tag);
    EXPECT_NE(again.Header("content-security-policy"), "");
    // Another file's tag, or the same file once changed, gets the file.
    EXPECT_EQ(Curl("/style.css", {"--header", "If-None-Match: " + tag}).status, 200);
    // Rewriting app.js gives it a new tag, so the old one no longer matches and the new content is
    // sent.
    site.Write("app.js", "'use strict'; // version 2");
    const CurlReply changed = Curl("/app.js", {"--header", "If-None-Match: " + tag});
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "'use strict'; // version 2");
    EXPECT_NE(changed.Header("etag"), tag);
}

TEST_F(WebServerHttpTest, NoRequestPathReachesAFileOutsideTheSiteFolder) {
    ASSERT_TRUE(StartServer()) << startError;
    // Climbs one level above the site root into a folder with the files folder's name, toward the
    // download file.
    const std::string outside = "/../" + files.Path().filename().string() + "/ROOF0920.25O";
    struct Case {
        std::string path;
        int status;
    };
    // Dot segments, raw or percent-encoded, give 400 even under a route prefix and for a lone ".";
    // a dot file and a doubled slash give 404.
    const Case cases[] = {
        // Dot segments are refused outright, under a route's prefix as much as among the files.
        {outside, 400},
        {"/%2e%2e/%2e%2e/etc/passwd", 400},
        {"/..%2f..%2fetc/passwd", 400},
        {"/api/v1/open/../../../etc/passwd", 400},
        {"/api/v1/open/%2e%2e/x", 400},
        {"/./index.html", 400},
        {"/.secret", 404},
        {"//etc/passwd", 404},
    };
    for (const auto& [path, status] : cases) {
        // As the bytes stand: curl would otherwise take the dots away itself.
        const CurlReply reply = Curl(path, {"--path-as-is"});
        EXPECT_EQ(reply.status, status) << path << " " << reply.log;
        // Every refusal is JSON, and none carries the download file, a system file or the hidden
        // file.
        EXPECT_EQ(reply.Header("content-type"), "application/json") << path;
        EXPECT_EQ(reply.body.find("RINEX"), std::string::npos) << path;
        EXPECT_EQ(reply.body.find("root:"), std::string::npos) << path;
        EXPECT_EQ(reply.body.find("hidden"), std::string::npos) << path;
    }
    // No case reached a route, including the one under the open route's prefix.
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(WebServerHttpTest, RefusalsAreJsonWithTheirStatus) {
    ASSERT_TRUE(StartServer()) << startError;
    struct Case {
        std::vector<std::string> arguments;
        std::string path;
        int status;
        std::string allow;
    };
    // For a 405, the Allow header lists the methods the path takes, with HEAD next to GET.
    const Case cases[] = {
        {{}, "/api/v1/nothing", 404, ""},
        {{}, "/missing.html", 404, ""},
        {{"--request", "DELETE"}, "/api/v1/echo", 405, "GET, HEAD, POST"},
        {{"--request", "POST"}, "/index.html", 405, "GET, HEAD"},
        {{"--request", "PUT"}, "/api/v1/events", 405, "GET, HEAD"},
        {{}, "/api/v1/throws", 500, ""},
        {{}, "/api/v1/throws-other", 500, ""},
        {{}, "/api/v1/bad-status", 500, ""},
        {{}, "/api/v1/bad-header", 500, ""},
    };
    for (const Case& c : cases) {
        const CurlReply reply = Curl(c.path, c.arguments);
        EXPECT_EQ(reply.status, c.status) << c.path << " " << reply.log;
        EXPECT_EQ(reply.Header("content-type"), "application/json") << c.path;
        EXPECT_TRUE(reply.body.starts_with("{\"error\":\"")) << c.path << ": " << reply.body;
        if (!c.allow.empty()) {
            EXPECT_EQ(reply.Header("allow"), c.allow) << c.path;
        }
    }
    // The handler's fault is told to the service, not to the client; the header it made is not sent.
    const CurlReply injected = Curl("/api/v1/bad-header");
    EXPECT_EQ(injected.headers.count("set-cookie"), 0u);
    std::lock_guard lock(reportsMutex);
    // The first report comes from /api/v1/throws, the first failing case in the list, whose
    // exception text is "a handler's fault".
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.front().find("a handler's fault"), std::string::npos) << reports.front();
}

TEST_F(WebServerHttpTest, AClientsPathReachesTheServicesLogWithoutItsLineBreaks) {
    ASSERT_TRUE(StartServer()) << startError;
    // --globoff keeps curl from reading the "[" as a glob. %0d, %0a and %1b decode to CR, LF and
    // ESC, which the report escapes as \x0d, \x0a and \x1b, while %20 becomes a plain space.
    EXPECT_EQ(Curl("/api/v1/throws/x%0d%0aForged%20line%1b[2J", {"--globoff"}).status, 500);
    std::lock_guard lock(reportsMutex);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front(),
              "The web request GET /api/v1/throws/x\\x0d\\x0aForged line\\x1b[2J failed: a handler's fault");
}

TEST_F(WebServerHttpTest, EveryReplyCarriesTheSecurityHeadersAndTheApiIsNeverCached) {
    ASSERT_TRUE(StartServer()) << startError;
    // The paths cover the index, a file, a missing file, a route, a missing route and a download.
    for (const std::string path : {"/", "/app.js", "/missing.html", "/api/v1/echo", "/api/v1/nothing",
                                   "/api/v1/logs/file?name=ROOF0920.25O"}) {
        const CurlReply reply = Curl(path);
        const std::string csp = reply.Header("content-security-policy");
        EXPECT_NE(csp.find("script-src 'self'"), std::string::npos) << path;
        EXPECT_NE(csp.find("default-src 'none'"), std::string::npos) << path;
        EXPECT_NE(csp.find("frame-ancestors 'none'"), std::string::npos) << path;
        EXPECT_EQ(csp.find("unsafe-inline"), std::string::npos) << path;
        EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff") << path;
        EXPECT_EQ(reply.Header("x-frame-options"), "DENY") << path;
        EXPECT_EQ(reply.Header("referrer-policy"), "no-referrer") << path;
        // Plain HTTP: no HSTS, which a browser would ignore and which would bind the name to TLS.
        EXPECT_EQ(reply.headers.count("strict-transport-security"), 0u) << path;
        // Under /api/ exactly one Cache-Control line is sent, even for the download whose handler
        // added max-age=3600; headerLines counts every line, while headers keeps only the last
        // one.
        if (path.starts_with("/api/")) {
            int cacheHeaders = 0;
            for (const std::string& line : reply.headerLines)
                cacheHeaders += line.starts_with("Cache-Control:");
            EXPECT_EQ(cacheHeaders, 1) << path;
            EXPECT_EQ(reply.Header("cache-control"), "no-store") << path;
        }
    }
}

TEST_F(WebServerHttpTest, HandsTheRouteItsDecodedQueryHeadersBodyPeerAndUser) {
    ASSERT_TRUE(StartServer()) << startError;
    // name is given twice and the echo shows the first, decoded (%20 to a space, %2F to a slash);
    // the two X-Test headers arrive joined as "one, two".
    const CurlReply get =
        Curl("/api/v1/echo?name=a%20b%2Fc&name=second",
             {"--header", "X-Test: one", "--header", "X-Test: two", "--cookie", "a=1; b=2"});
    EXPECT_EQ(get.status, 200) << get.log;
    EXPECT_NE(get.body.find("\"method\":\"GET\""), std::string::npos) << get.body;
    EXPECT_NE(get.body.find("\"name\":\"a b/c\""), std::string::npos) << get.body;
    EXPECT_NE(get.body.find("\"test\":\"one, two\""), std::string::npos) << get.body;
    EXPECT_NE(get.body.find("\"cookie\":\"a=1; b=2\""), std::string::npos) << get.body;
    EXPECT_NE(get.body.find("\"user\":\"surveyor\""), std::string::npos) << get.body;
    EXPECT_NE(get.body.find("\"peer\":\"127.0.0.1:"), std::string::npos) << get.body;
    EXPECT_NE(get.body.find("\"tls\":\"no\""), std::string::npos) << get.body;

    const CurlReply post = Curl("/api/v1/echo", {"--data-binary", "{\"action\":\"start\"}", "--header",
                                                 "Content-Type: application/json"});
    EXPECT_EQ(post.status, 200) << post.log;
    EXPECT_NE(post.body.find("\"body\":\"{\\\"action\\\":\\\"start\\\"}\""), std::string::npos) << post.body;
    // The GET route asks for kSignedIn and the POST for kChange, in the order the requests were
    // sent.
    EXPECT_EQ(gate.Accesses(), (std::vector<WebAccess>{WebAccess::kSignedIn, WebAccess::kChange}));
}

// A value a C string would cut at its NUL ("LOG.DAT%00.txt" read as "LOG.DAT") never reaches a route.
TEST_F(WebServerHttpTest, AQueryWithANulCharacterIsRefused) {
    ASSERT_TRUE(StartServer()) << startError;
    // A NUL in a value, in a name, or in a later parameter each gives 400 before any route runs.
    for (const std::string query : {"name=LOG.DAT%00.txt", "na%00me=x", "a=1&name=%00"}) {
        const CurlReply reply = Curl("/api/v1/echo?" + query);
        EXPECT_EQ(reply.status, 400) << query << " " << reply.log;
    }
    EXPECT_EQ(handlerCalls, 0);
    // The same query without the NUL is served.
    EXPECT_EQ(Curl("/api/v1/echo?name=LOG.DAT").status, 200);
}

TEST_F(WebServerHttpTest, TheGatesRefusalIsTheReplyAndTheRouteNeverRuns) {
    ASSERT_TRUE(StartServer()) << startError;
    gate.refuse = true;
    // The open route and the events stream also go to the gate, so its refusal stands for them
    // too.
    for (const std::string path : {"/api/v1/echo", "/api/v1/open/x", "/api/v1/events"}) {
        const CurlReply reply = Curl(path);
        EXPECT_EQ(reply.status, 401) << path;
        EXPECT_EQ(reply.body, "{\"error\":\"Sign in first.\"}") << path;
    }
    EXPECT_EQ(handlerCalls, 0);
    // The page's own files need no one signed in: the login form is one.
    EXPECT_EQ(Curl("/").status, 200);
    // "/" does not appear here: site files are served without asking the gate.
    EXPECT_EQ(gate.Accesses(),
              (std::vector<WebAccess>{WebAccess::kSignedIn, WebAccess::kOpen, WebAccess::kSignedIn}));
}

TEST_F(WebServerHttpTest, ABodyOverTheLimitIsRefusedBeforeAnyRouteSeesIt) {
    settings.maxBodyBytes = 1000;
    ASSERT_TRUE(StartServer()) << startError;
    // 1000 bytes sits exactly at the limit and is accepted; 1001 is one byte over and refused.
    const std::string atLimit(1000, 'a');
    const std::string overLimit(1001, 'a');
    const std::string huge(4 * 1024 * 1024, 'a');
    const std::string atFile = files.Write("at", atLimit);
    const std::string overFile = files.Write("over", overLimit);
    const std::string hugeFile = files.Write("huge", huge);

    EXPECT_EQ(Curl("/api/v1/echo", {"--data-binary", "@" + atFile}).status, 200);
    const CurlReply chunkedAt =
        Curl("/api/v1/echo", {"--data-binary", "@" + atFile, "--header", "Transfer-Encoding: chunked"});
    EXPECT_EQ(chunkedAt.status, 200);
    EXPECT_NE(chunkedAt.body.find("\"body\":\"" + atLimit + "\""), std::string::npos);
    // Both bodies at the limit reached echo, plain and chunked.
    EXPECT_EQ(handlerCalls, 2);
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
    };
    // A declared length, a chunked body and an Expect: 100-continue request over the limit all get
    // 413 with the same JSON body.
    const Case cases[] = {
        {"length over", {"--data-binary", "@" + overFile}},
        {"chunked over", {"--data-binary", "@" + overFile, "--header", "Transfer-Encoding: chunked"}},
        {"length huge", {"--data-binary", "@" + hugeFile}},
        // Refused before the client sends it.
        {"expect over", {"--data-binary", "@" + overFile, "--header", "Expect: 100-continue"}},
    };
    for (const Case& c : cases) {
        const CurlReply reply = Curl("/api/v1/echo", c.arguments);
        EXPECT_EQ(reply.status, 413) << c.name << " " << reply.log;
        EXPECT_EQ(reply.body, "{\"error\":\"The request is too large.\"}") << c.name;
    }
    // A length past any number is refused by the HTTP library itself, before our checks.
    EXPECT_EQ(
        Curl("/api/v1/echo", {"--header", "Content-Length: 99999999999999999999999", "--data-binary", "x"})
            .status,
        413);
    EXPECT_EQ(handlerCalls, 2);
    // A chunked sender that goes far past the limit is cut off: no reply, or the refusal.
    const CurlReply hugeChunked =
        Curl("/api/v1/echo", {"--data-binary", "@" + hugeFile, "--header", "Transfer-Encoding: chunked"});
    // The server may close the connection while the body is still being sent, so either a 413 or a
    // failed curl counts.
    EXPECT_TRUE(hugeChunked.status == 413 || hugeChunked.exitCode != 0) << hugeChunked.status;
    EXPECT_EQ(handlerCalls, 2);
    // Headers far over what a browser sends are refused by the server before any route.
    const CurlReply longHeader =
        Curl("/api/v1/echo", {"--header", "X-Test: " + std::string(100 * 1024, 'h')});
    // Only a status of 400 or above is required; the count staying at 2 shows that echo never ran.
    EXPECT_GE(longHeader.status, 400) << longHeader.log;
    EXPECT_EQ(handlerCalls, 2);
    // A client that waits for leave to send gets it when the body is within the limit.
    const CurlReply expecting =
        Curl("/api/v1/echo", {"--data-binary", "@" + atFile, "--header", "Expect: 100-continue"});
    // Within the limit, a client that waits for 100 Continue is let through and its whole body
    // arrives.
    EXPECT_EQ(expecting.status, 200) << expecting.log;
    EXPECT_NE(expecting.body.find("\"body\":\"" + atLimit + "\""), std::string::npos);
}

TEST_F(WebServerHttpTest, OnLoopbackAHostNameAnotherSiteControlsIsRefused) {
    ASSERT_TRUE(StartServer()) << startError;
    const std::string port = std::to_string(server.Port());
    struct Case {
        std::string host;
        int status;
    };
    // The loopback address and localhost are accepted, and other names get 403.
    const Case cases[] = {
        {"127.0.0.1:" + port, 200},
        {"localhost:" + port, 200},
        {"rebound.attacker.example:" + port, 403},
        {"127.0.0.1.nip.example", 403},
    };
    for (const Case& c : cases) {
        for (const std::string path : {"/api/v1/echo", "/"}) {
            const CurlReply reply = Curl(path, {"--header", "Host: " + c.host});
            EXPECT_EQ(reply.status, c.status) << c.host << path;
        }
    }
    // Each host is tried on the API and on the site, so 2 means only the two accepted hosts
    // reached echo.
    EXPECT_EQ(handlerCalls, 2);
    // Without a Host: HTTP/1.0 may leave it out (no browser does), HTTP/1.1 may not.
    for (const auto& [request, status] :
         {std::pair<std::string, std::string>{"GET / HTTP/1.0\r\n\r\n", " 200 "},
          {"GET / HTTP/1.1\r\n\r\n", " 400 "}}) {
        ShareTestClient client(server.Port());
        ASSERT_TRUE(client.Send(request));
        EXPECT_TRUE(WaitUntil([&] {
            client.Pump();
            return client.Received().find("\r\n") != std::string::npos;
        }));
        EXPECT_NE(client.Received().substr(0, client.Received().find("\r\n")).find(status), std::string::npos)
            << client.Received();
    }
}

TEST_F(WebServerHttpTest, AChangeSentByAnotherSitesPageIsRefusedBeforeTheGate) {
    ASSERT_TRUE(StartServer()) << startError;
    const std::string own = "Origin: http://127.0.0.1:" + std::to_string(server.Port());
    // A change with the server's own Origin, or with none, is accepted.
    EXPECT_EQ(Curl("/api/v1/echo", {"--data", "{}", "--header", own}).status, 200);
    EXPECT_EQ(Curl("/api/v1/echo", {"--data", "{}"}).status, 200);
    // A foreign Origin, an Origin of "null" and a cross-site Sec-Fetch-Site each get 403.
    for (const std::string& foreign :
         {std::string("Origin: https://attacker.example"), std::string("Origin: null"),
          std::string("Sec-Fetch-Site: cross-site")}) {
        const CurlReply reply = Curl("/api/v1/echo", {"--data", "{}", "--header", foreign});
        EXPECT_EQ(reply.status, 403) << foreign;
        EXPECT_EQ(reply.Header("content-type"), "application/json") << foreign;
    }
    // Reading is left to the browser's same-origin rule (no CORS header is ever sent).
    const CurlReply read = Curl("/api/v1/echo", {"--header", "Origin: https://attacker.example"});
    EXPECT_EQ(read.status, 200);
    EXPECT_EQ(read.Header("access-control-allow-origin"), "");
    // 3 handler calls and 3 gate calls come from the two accepted changes and the read; the
    // refused changes reached neither.
    EXPECT_EQ(handlerCalls, 3);
    EXPECT_EQ(gate.Accesses().size(), 3u);
}

TEST_F(WebServerHttpTest, ServesOnTheIpv6LoopbackAndKnowsItsOwnAddressThere) {
    settings.address = "::1";
    ASSERT_TRUE(StartServer()) << startError;
    const std::string origin = "http://[::1]:" + std::to_string(server.Port());
    // --globoff keeps curl from reading the brackets of the IPv6 address as a glob; the peer is
    // written as [::1]:port.
    const CurlReply reply = CurlRaw({"--globoff", origin + "/api/v1/echo"});
    EXPECT_EQ(reply.status, 200) << reply.log;
    EXPECT_NE(reply.body.find("\"peer\":\"[::1]:"), std::string::npos) << reply.body;
    EXPECT_EQ(CurlRaw({"--globoff", origin + "/"}).status, 200);
    EXPECT_EQ(CurlRaw({"--globoff", "--header", "Host: 127.0.0.1", origin + "/"}).status, 403);
}

TEST_F(WebServerHttpTest, DoesNotStartWithoutThePagesFolder) {
    // A missing folder is refused with its name in the error, and so is a file given in place of a
    // folder.
    settings.siteFolder = site.Path() / "not-installed";
    EXPECT_FALSE(StartServer());
    EXPECT_NE(startError.find("not-installed"), std::string::npos) << startError;
    settings.siteFolder = site.PathOf("index.html");
    EXPECT_FALSE(StartServer());
    // Without one the API alone is served.
    settings.siteFolder.clear();
    ASSERT_TRUE(StartServer()) << startError;
    EXPECT_EQ(Curl("/api/v1/echo").status, 200);
    EXPECT_EQ(Curl("/").status, 404);
}

TEST_F(WebServerHttpTest, AHandlerThatWaitsHoldsUpNoOtherClient) {
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false;
    bool release = false;
    // Tells the test it has started, then blocks until released or until kHangGuardMs passes; on a
    // timeout it answers released:false, so the test fails on the body instead of hanging.
    routes.Add("GET", "/api/v1/slow", WebAccess::kSignedIn, [&](const WebRequest&) {
        std::unique_lock lock(mutex);
        waiting = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::milliseconds(kHangGuardMs), [&] { return release; });
        return WebReply::Json(release ? "{\"released\":true}" : "{\"released\":false}");
    });
    ASSERT_TRUE(StartServer()) << startError;
    // Runs curl on another thread, because the handler blocks until this thread releases it.
    auto slow = std::async(std::launch::async, [this] { return Curl("/api/v1/slow"); });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::milliseconds(kHangGuardMs), [&] { return waiting; }));
    }
    // While that handler waits, others are answered.
    EXPECT_EQ(Curl("/").status, 200);
    EXPECT_EQ(Curl("/api/v1/echo").status, 200);
    {
        std::lock_guard lock(mutex);
        // release is set under the mutex, so the handler's wait predicate sees it when notified.
        release = true;
    }
    changed.notify_all();
    EXPECT_EQ(slow.get().body, "{\"released\":true}");
}

TEST_F(WebServerHttpTest, ADownloadIsTheFileByteForByteAndAMissingOneIsNotFound) {
    ASSERT_TRUE(StartServer()) << startError;
    const CurlReply reply = Curl("/api/v1/logs/file?name=ROOF0920.25O");
    EXPECT_EQ(reply.status, 200) << reply.log;
    EXPECT_EQ(reply.body, "RINEX observation bytes\n");
    EXPECT_EQ(reply.Header("content-type"), "application/octet-stream");
    EXPECT_EQ(reply.Header("content-disposition"), "attachment; filename=\"ROOF0920.25O\"");
    EXPECT_EQ(reply.Header("cache-control"), "no-store");
    // A file of several megabytes must arrive byte for byte as written.
    const std::string big = files.Write("big.log", std::string(3 * 1024 * 1024 + 17, 'z'));
    const CurlReply bigReply = Curl("/api/v1/logs/file?name=big.log");
    EXPECT_EQ(bigReply.body, ReadFileBytes(big));
    const CurlReply missing = Curl("/api/v1/logs/file?name=gone.log");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.Header("content-type"), "application/json");
    // A pipe in a file's place is no file, and opening it must not wait for a writer.
    ASSERT_EQ(::mkfifo(files.PathOf("pipe.log").c_str(), 0600), 0);
    EXPECT_EQ(Curl("/api/v1/logs/file?name=pipe.log").status, 404);
    EXPECT_EQ(Curl("/api/v1/logs/file?name=").status, 404);
}

TEST_F(WebServerHttpTest, StartTellsWhyItCannotListenAndAStoppedServerCanStartAgain) {
    ASSERT_TRUE(StartServer()) << startError;
    const int port = server.Port();
    WebServer second;
    WebServerSettings same = settings;
    // A second server on the port already taken fails, and its error names the address and says it
    // is in use.
    same.port = port;
    std::string error;
    EXPECT_FALSE(second.Start(same, routes, gate, hub, &error));
    EXPECT_NE(error.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << error;
    EXPECT_NE(error.find("in use"), std::string::npos) << error;

    WebServerSettings named = settings;
    // A host name in place of a numeric address is refused.
    named.address = "localhost";
    EXPECT_FALSE(second.Start(named, routes, gate, hub, &error));
    EXPECT_NE(error.find("numeric"), std::string::npos) << error;

    WebServerSettings none = settings;
    // Zero connections is refused, and so is a keep-alive of zero below.
    none.maxConnections = 0;
    EXPECT_FALSE(second.Start(none, routes, gate, hub, &error));
    EXPECT_NE(error.find("at least one connection"), std::string::npos) << error;

    WebServerSettings restless = settings;
    restless.keepAlive = std::chrono::milliseconds(0);
    EXPECT_FALSE(second.Start(restless, routes, gate, hub, &error));
    EXPECT_NE(error.find("keep-alive"), std::string::npos) << error;

    WebServerSettings halfTls = settings;
    // Only a certificate is set here, and Start fails; the second server stays stopped after every
    // attempt.
    halfTls.certificateFile = files.PathOf("cert.pem");
    EXPECT_FALSE(second.Start(halfTls, routes, gate, hub, &error));
    EXPECT_FALSE(second.IsRunning());

    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    // After Stop the server reports port 0.
    EXPECT_EQ(server.Port(), 0);
    // Nothing answers on the port any more.
    EXPECT_EQ(CurlRaw({"http://127.0.0.1:" + std::to_string(port) + "/"}).exitCode, 7);
    // Asking for the old port shows that it can be bound again after Stop.
    settings.port = port;
    ASSERT_TRUE(StartServer()) << startError;
    EXPECT_EQ(server.Port(), port);
    EXPECT_EQ(Curl("/").status, 200);
}

}  // namespace
