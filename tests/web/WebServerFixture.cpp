/*
 * Builds a loopback web server for the tests. The constructor fills a temporary site folder and a
 * separate files folder, registers routes that echo what they were given, throw, or return
 * malformed replies, and points the server's report callback at a list guarded by a mutex. A test
 * may change settings and then calls StartServer, which hands the settings, routes, fake gate and
 * event hub to the server; the destructor stops it. Curl runs the curl program as a child process
 * that writes headers, body and log to numbered files in a private folder, and CurlRaw parses
 * those files into a CurlReply.
 */
#include "tests/web/WebServerFixture.h"

#include <cctype>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "tests/support/ChildProcess.h"

namespace {

// The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
// which it does not accept; header names are stored lower-cased so lookups ignore the case the
// server sent.
std::string LowerName(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// {"key":"value",...} of plain texts, for the echo route.
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out = "{";
    // out holds only "{" until the first field is added, so size() > 1 puts a comma before every
    // field but the first: two fields give {"a":"1","b":"2"}.
    for (const auto& [key, value] : fields)
        out += (out.size() > 1 ? "," : "") + WebJsonString(key) + ":" + WebJsonString(value);
    return out + "}";
}

}  // namespace

// Each access level is recorded under the mutex before the decision, so Accesses() lists every
// call to the gate in order, admitted or refused.
bool FakeWebGate::Admit(WebRequest& request, WebAccess access, WebReply* refusal) {
    {
        std::lock_guard lock(mutex_);
        accesses_.push_back(access);
    }
    // refuse is atomic, so a test can flip it while server threads are calling Admit; a refused
    // request gets the reply filled in and no user set.
    if (refuse) {
        *refusal = WebReply::Error(401, "Sign in first.");
        return false;
    }
    // The echo route sends this name back, which shows that the gate ran before the handler.
    request.user = "surveyor";
    return true;
}

// Returns a copy taken under the lock, so a test can read it while the server keeps calling Admit.
std::vector<WebAccess> FakeWebGate::Accesses() const {
    std::lock_guard lock(mutex_);
    return accesses_;
}

WebServerFixture::WebServerFixture() {
    site.Write("index.html", "<!doctype html><title>Tessaview</title>");
    site.Write("style.css", "body{margin:0}");
    site.Write("app.js", "'use strict';");
    // A dot file inside the site folder, which the path test expects the server to answer with
    // 404.
    site.Write(".secret", "hidden");
    // This folder lies outside the site folder; only the download route reads from it, and the
    // path test names it when it tries to climb out of the site.
    files.Write("ROOF0920.25O", "RINEX observation bytes\n");
    // Every call to echo adds to handlerCalls, so a test can show that a refusal came before any
    // route; a missing header or query value reads as "-".
    const auto echo = [this](const WebRequest& request) {
        ++handlerCalls;
        auto header = [&](const std::string& name) {
            const auto found = request.headers.find(name);
            return found == request.headers.end() ? std::string("-") : found->second;
        };
        auto query = [&](const std::string& name) {
            const auto found = request.query.find(name);
            return found == request.query.end() ? std::string("-") : found->second;
        };
        return WebReply::Json(JsonObject({{"method", request.method},
                                          {"path", request.path},
                                          {"name", query("name")},
                                          {"test", header("x-test")},
                                          {"cookie", header("cookie")},
                                          {"body", request.body},
                                          {"user", request.user},
                                          {"peer", request.peer},
                                          {"tls", request.overTls ? "yes" : "no"}}));
    };
    routes.Add("GET", "/api/v1/echo", WebAccess::kSignedIn, echo);
    routes.Add("POST", "/api/v1/echo", WebAccess::kChange, echo);
    // The trailing slash lets paths below it, such as /api/v1/open/x, reach this handler, as the
    // gate test uses.
    routes.Add("GET", "/api/v1/open/", WebAccess::kOpen, echo);
    // These handlers fail in different ways: a std::runtime_error whose text the server reports, a
    // thrown int, a status out of range, and a header value containing CR LF; the tests expect a
    // 500 for each of them.
    const auto throws = [](const WebRequest&) -> WebReply { throw std::runtime_error("a handler's fault"); };
    routes.Add("GET", "/api/v1/throws", WebAccess::kSignedIn, throws);
    routes.Add("GET", "/api/v1/throws/", WebAccess::kSignedIn, throws);
    routes.Add("GET", "/api/v1/throws-other", WebAccess::kSignedIn,
               [](const WebRequest&) -> WebReply { throw 42; });
    routes.Add("GET", "/api/v1/bad-status", WebAccess::kSignedIn,
               [](const WebRequest&) { return WebReply::Json("{}", 1000); });
    routes.Add("GET", "/api/v1/bad-header", WebAccess::kSignedIn, [](const WebRequest&) {
        WebReply reply = WebReply::Json("{}");
        reply.headers.emplace_back("Content-Disposition", "attachment\r\nSet-Cookie: injected=1");
        return reply;
    });
    routes.Add("GET", "/api/v1/logs/file", WebAccess::kSignedIn, [this](const WebRequest& request) {
        WebReply reply;
        // With no name query, PathOf gets an empty name; the tests expect a 404 for that request.
        reply.filePath = files.PathOf(request.query.count("name") ? request.query.at("name") : "");
        reply.contentType = "application/octet-stream";
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"ROOF0920.25O\"");
        // A handler's cache header does not replace the server's.
        reply.headers.emplace_back("Cache-Control", "max-age=3600");
        return reply;
    });
    settings.siteFolder = site.Path();
    // The server may report from its own threads, so pushes are guarded by reportsMutex, and tests
    // take the same lock before reading.
    settings.report = [this](const std::string& text) {
        std::lock_guard lock(reportsMutex);
        reports.push_back(text);
    };
}

// This runs before any member is destroyed, so the server stops while the folders, routes, gate
// and hub it uses still exist.
WebServerFixture::~WebServerFixture() { server.Stop(); }

// Start gets the fixture's members, so a test must change settings before this call; on failure
// startError holds the reason.
bool WebServerFixture::StartServer() { return server.Start(settings, routes, gate, hub, &startError); }

// The scheme follows whether a certificate file is set, and the port is the one the running server
// reports.
std::string WebServerFixture::Origin() const {
    return std::string(settings.certificateFile.empty() ? "http" : "https") +
           "://127.0.0.1:" + std::to_string(server.Port());
}

CurlReply WebServerFixture::Curl(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = arguments;
    all.push_back(Origin() + path);
    return CurlRaw(all);
}

CurlReply WebServerFixture::CurlRaw(const std::vector<std::string>& arguments) {
    // Each run gets its own numbered files; curlRuns_ is atomic, so curls running on several
    // threads never share a file.
    const std::string run = std::to_string(++curlRuns_);
    const std::string headers = curlFolder_.PathOf("headers" + run);
    const std::string body = curlFolder_.PathOf("body" + run);
    const std::string log = curlFolder_.PathOf("log" + run);
    // --max-time 20 bounds each curl, so a server that hangs fails the test instead of stalling
    // it.
    std::vector<std::string> command = {"curl",          "--silent", "--show-error", "--max-time", "20",
                                        "--dump-header", headers,    "--output",     body};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ChildProcessResult result = RunChildProcess(command, log);
    CurlReply reply;
    // An exit code of -1 marks a curl that could not be started, and the log then holds the launch
    // error.
    reply.exitCode = result.started ? result.exitStatus : -1;
    reply.log = result.started ? ReadFileBytes(log) : result.error;
    // curl makes neither file when no reply came; the exit code and log tell why.
    std::error_code missing;
    // The error_code overload makes a failed check count as a missing file instead of throwing.
    if (std::filesystem::exists(body, missing)) reply.body = ReadFileBytes(body);
    const std::string headerText = std::filesystem::exists(headers, missing) ? ReadFileBytes(headers) : "";
    std::istringstream lines(headerText);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A status line such as "HTTP/1.1 200 OK" gives "200 OK" after its first space, and atoi
        // reads 200.
        if (line.starts_with("HTTP/")) {
            // Only the last reply's headers count (a 100 Continue comes first).
            reply.headers.clear();
            reply.headerLines.clear();
            reply.status = std::atoi(line.substr(line.find(' ') + 1).c_str());
            continue;
        }
        reply.headerLines.push_back(line);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Spaces after the colon are skipped: "Content-Type: text/css" gives "text/css". A
        // repeated name overwrites the earlier value in headers, while headerLines keeps every
        // line.
        size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ') ++value;
        reply.headers[LowerName(line.substr(0, colon))] = line.substr(value);
    }
    return reply;
}
