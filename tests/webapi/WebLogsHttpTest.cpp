// The logs' routes behind the real web server, with curl as the browser: a download is the file
// byte for byte, and a name with a folder in it, written plainly or percent-encoded, never reaches
// a file outside the log folders.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tests/support/FakeClock.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/web/WebServerFixture.h"
#include "tests/webapi/WebRouteCall.h"
#include "webapi/WebLogsApi.h"

namespace {

namespace fs = std::filesystem;

class WebLogsHttpTest : public WebServerFixture {
  protected:
    WebLogsHttpTest() {
        fs::create_directories(logs);
        api.AddRoutes(ours);
    }
    bool Start() { return server.Start(settings, ours, gate, hub, &startError); }
    // curl on its own thread, while this one, which owns the router, answers the handlers' calls.
    CurlReply Get(const std::string& path, const std::vector<std::string>& arguments = {}) {
        std::future<CurlReply> reply = std::async(std::launch::async, [&] { return Curl(path, arguments); });
        EXPECT_TRUE(router.DrainUntil(
            [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return reply.get();
    }

    TempDirectory folders;
    const fs::path logs = folders.Path() / "logs";
    ScopedQueueRouter router;
    FakeClock clock;
    TestWebApiHost host{router};
    WebRoutes ours;
    WebLogsApi api{router, host, clock,
                   [this] {
                       return WebLogFolders{logs, {}, {}};
                   },
                   [] { return LogConversionStation{}; }};
};

TEST_F(WebLogsHttpTest, ADownloadIsTheFileByteForByte) {
    FixtureLogOptions options;
    options.intervalSeconds = 1;
    options.repeatToSeconds = 600;
    std::string error;
    const fs::path log = logs / "LOG(1).DAT";
    ASSERT_TRUE(WriteFixtureLogFile(log.string(), options, &error)) << error;
    ASSERT_TRUE(Start()) << startError;
    const CurlReply reply = Get("/api/v1/logs/file?name=LOG%281%29.DAT");
    ASSERT_EQ(reply.status, 200) << reply.log << reply.body.substr(0, 200);
    EXPECT_EQ(reply.body.size(), fs::file_size(log));
    EXPECT_TRUE(reply.body == ReadFileBytes(log)) << "the bytes differ";
    EXPECT_EQ(reply.Header("content-type"), "application/octet-stream");
    EXPECT_EQ(reply.Header("content-disposition"),
              "attachment; filename=\"LOG(1).DAT\"; filename*=UTF-8''LOG%281%29.DAT");
}

TEST_F(WebLogsHttpTest, ANameWithAFolderNeverReachesAFileOutside) {
    folders.Write("secret.txt", "not for the page");
    folders.Write("logs/LOG.DAT", "a log");
    ASSERT_TRUE(Start()) << startError;
    for (const char* name : {"..%2Fsecret.txt", "%2E%2E%2Fsecret.txt", "../secret.txt", "..%5Csecret.txt",
                             "%2Fetc%2Fpasswd", "logs%2FLOG.DAT"}) {
        SCOPED_TRACE(name);
        const CurlReply reply = Get(std::string("/api/v1/logs/file?name=") + name, {"--path-as-is"});
        EXPECT_EQ(reply.status, 400) << reply.log << reply.body;
        EXPECT_EQ(reply.body.find("not for the page"), std::string::npos);
        EXPECT_NE(reply.body.find("\"error\""), std::string::npos) << reply.body;
    }
    EXPECT_EQ(Get("/api/v1/logs/file?name=LOG.DAT").body, "a log");
}

}  // namespace
