// tessaviewd's base station from its web page, on the simulated receiver replaying the real
// station 0759, driven by curl as a page would (the session's cookie and CSRF token): a survey
// started, its mean used as the base position, which the caster's stream then carries in its 1006
// as gpsd's decoder reads it (and the .rtcm3 beside the log the page lists); the position is kept
// in the state folder and the service takes it back when it starts again.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/BasePosition.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/webapi/JsonTokens.h"

namespace {

constexpr char kBaseCurl[] = "/usr/bin/curl";
constexpr char kBaseGpsdecode[] = "/usr/bin/gpsdecode";
constexpr int kBaseReplayStepMs = 200;

class TessaviewdWebBaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access(kBaseCurl, X_OK) != 0) GTEST_SKIP() << "curl is not installed (apt-get install curl)";
        if (access(kBaseGpsdecode, X_OK) != 0)
            GTEST_SKIP() << "gpsdecode is not installed (apt-get install gpsd-clients)";
        receiver.emplace(std::vector<std::string>{TESSASIM_BINARY, "--replay-rinex",
                                                  FixtureObservationPath() + "," + FixtureNavigationPath() +
                                                      "," + std::to_string(kBaseReplayStepMs)},
                         scratch.PathOf("tessasim.txt"));
        ASSERT_TRUE(receiver->Started()) << receiver->Error();
        ASSERT_TRUE(receiver->ReadLine(&port, int(kGenerousDeadline.count())))
            << ReadFileBytes(scratch.PathOf("tessasim.txt"));
        caster = std::to_string(FreeTcpPort());
        std::filesystem::create_directory(scratch.Path() / "logs");
        StartService({"--caster", "127.0.0.1:" + caster + "/ROOF", "--log", scratch.PathOf("logs")});
    }
    void TearDown() override {
        StopService();
        if (receiver) {
            receiver->Signal(SIGTERM);
            receiver->Wait(kHangGuardMs);
        }
    }
    void StartService(const std::vector<std::string>& switches) {
        web = "127.0.0.1:" + std::to_string(FreeTcpPort());
        std::vector<std::string> command{
            "env", "STATE_DIRECTORY=" + scratch.PathOf("state"), TESSAVIEWD_BINARY, "--port", port, "--web",
            web};
        command.insert(command.end(), switches.begin(), switches.end());
        service.emplace(command, scratch.PathOf("tessaviewd.txt"));
        ASSERT_TRUE(service->Started()) << service->Error();
        ASSERT_TRUE(WaitUntil([&] { return Printed().find(" answered\n") != std::string::npos; }))
            << Printed();
        // The page's session: its cookie, and the token every change carries.
        csrf = JsonValue(Curl({"-c", Cookies(), "http://" + web + "/api/v1/session"}), "csrf");
        ASSERT_GT(csrf.size(), 2u) << "no token";
        csrf = csrf.substr(1, csrf.size() - 2);
    }
    void StopService() {
        if (!service) return;
        EXPECT_TRUE(service->Signal(SIGTERM));
        EXPECT_EQ(service->Wait(kHangGuardMs), 0) << Printed();
        service.reset();
    }

    std::string Printed() const { return ReadFileBytes(scratch.PathOf("tessaviewd.txt")); }
    std::string Cookies() const { return scratch.PathOf("cookies.txt"); }
    // What curl printed (the body, then the status after a line end).
    std::string Curl(std::vector<std::string> arguments) {
        const std::string out = scratch.PathOf("curl.txt");
        arguments.insert(arguments.begin(), {kBaseCurl, "-s", "--max-time", "10"});
        RunChildProcess(arguments, out);
        return ReadFileBytes(out);
    }
    std::string Base() { return Curl({"-b", Cookies(), "http://" + web + "/api/v1/base"}); }
    // A change as the page makes it; the reply's body and, last, its status.
    std::string Post(const std::string& path, const std::string& body) {
        return Curl({"-b", Cookies(), "-H", "X-CSRF-Token: " + csrf, "-H", "Content-Type: application/json",
                     "--data", body, "-w", "\n%{http_code}", "http://" + web + path});
    }
    static double Number(const std::string& json, const std::string& key) {
        return std::strtod(JsonValue(json, key).c_str(), nullptr);
    }

    TempDirectory scratch;
    std::optional<RunningChildProcess> receiver;
    std::optional<RunningChildProcess> service;
    std::string port, web, caster, csrf;
};

TEST_F(TessaviewdWebBaseTest, UseThisPositionReachesTheCastersStreamAndIsTakenBackAtTheNextStart) {
    // Without the page's token, nothing changes.
    const std::string unasked = Curl({"-b", Cookies(), "--data", R"({"action":"start"})", "-w",
                                      "\n%{http_code}", "http://" + web + "/api/v1/base/survey"});
    EXPECT_TRUE(unasked.ends_with("\n403")) << unasked;
    EXPECT_EQ(JsonValue(Base(), "mode"), "\"off\"");

    const std::string started = Post("/api/v1/base/survey", R"({"action":"start"})");
    ASSERT_TRUE(started.ends_with("\n200")) << started;
    std::string base;
    ASSERT_TRUE(WaitUntil([&] {
        base = Base();
        return Number(JsonValue(base, "survey"), "count") >= 5;
    })) << base;
    const std::string used = Post("/api/v1/base/use-survey", "");
    ASSERT_TRUE(used.ends_with("\n200")) << used;
    const std::string position = JsonValue(used, "position");
    EXPECT_EQ(JsonValue(used, "mode"), "\"fixed\"");
    EXPECT_EQ(JsonValue(position, "origin"), "\"survey\"");
    const std::optional<BasePosition> mark = BasePosition::FromGeodetic(
        {Number(position, "lat"), Number(position, "lon"), Number(position, "height")}, 0.0);
    ASSERT_TRUE(mark) << position;

    // A rover of our caster gets the position in the 1006; gpsd's decoder reads it.
    const std::string stream = scratch.PathOf("roof.rtcm3");
    RunningChildProcess rover({kBaseCurl, "-s", "-N", "-H", "Ntrip-Version: Ntrip/2.0", "-o", stream,
                               "http://127.0.0.1:" + caster + "/ROOF"},
                              scratch.PathOf("rover.txt"));
    ASSERT_TRUE(rover.Started()) << rover.Error();
    std::string report;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string decoded = scratch.PathOf("decoded.json");
            RunChildProcess({"sh", "-c", "exec gpsdecode -j < \"$0\"", stream}, decoded);
            const std::string reports = ReadFileBytes(decoded);
            const size_t at = reports.find("\"type\":1006");
            if (at == std::string::npos) return false;
            const size_t start = reports.rfind('\n', at) + 1;
            report = reports.substr(start, reports.find('\n', at) - start);
            return true;
        },
        std::chrono::seconds(60)))
        << ReadFileBytes(scratch.PathOf("rover.txt"));
    // The caster's client is on the page while it listens.
    const std::string clients = JsonValue(JsonValue(Base(), "caster"), "clients");
    EXPECT_NE(clients.find("\"mount\":\"ROOF\""), std::string::npos) << clients;
    EXPECT_NE(clients.find("\"address\":\"127.0.0.1:"), std::string::npos) << clients;
    rover.Signal(SIGTERM);
    rover.Wait(kHangGuardMs);
    // No antenna height was given: the antenna's point is the mark, to 0.1 mm and the decimals
    // the page shows (1e-9 degree, 0.1 mm).
    EXPECT_NEAR(Number(report, "x"), mark->mark.x, 0.001) << report;
    EXPECT_NEAR(Number(report, "y"), mark->mark.y, 0.001) << report;
    EXPECT_NEAR(Number(report, "z"), mark->mark.z, 0.001) << report;

    // The log being written is on the page, and kept from deletion; beside it the base's frames.
    std::string logs;
    ASSERT_TRUE(WaitUntil([&] {
        logs = Curl({"-b", Cookies(), "http://" + web + "/api/v1/logs"});
        return logs.find("\"name\":\"LOG.rtcm3\"") != std::string::npos;
    })) << logs;
    EXPECT_EQ(JsonValue(logs, "folder"), "\"" + scratch.PathOf("logs") + "\"");
    EXPECT_NE(logs.find("{\"name\":\"LOG.DAT\""), std::string::npos) << logs;
    const std::string refused = Curl({"-b", Cookies(), "-H", "X-CSRF-Token: " + csrf, "-X", "DELETE", "-w",
                                      "\n%{http_code}", "http://" + web + "/api/v1/logs/file?name=LOG.DAT"});
    EXPECT_TRUE(refused.ends_with("\n400")) << refused;

    // Kept in the state folder, never under /etc; taken back when the service starts again.
    const std::string kept = ReadFileBytes(scratch.Path() / "state" / "base-position");
    EXPECT_NE(kept.find("origin=survey"), std::string::npos) << kept;
    StopService();
    StartService({});
    EXPECT_NE(Printed().find("base position from " + scratch.PathOf("state") + "/base-position"),
              std::string::npos)
        << Printed();
    const std::string again = Base();
    EXPECT_EQ(JsonValue(again, "mode"), "\"fixed\"") << again;
    EXPECT_EQ(JsonValue(JsonValue(again, "position"), "origin"), "\"survey\"");
    EXPECT_EQ(JsonValue(JsonValue(again, "position"), "lat"), JsonValue(position, "lat"));
    EXPECT_EQ(JsonValue(JsonValue(again, "position"), "height"), JsonValue(position, "height"));
}

}  // namespace
