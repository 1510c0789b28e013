// tessaviewd's web API on the simulated receiver replaying the real station 0759, read by curl
// beside gpspipe reading the gpsd server of the same service: the state of each epoch gives the
// numbers gpsd's TPV and SKY of that epoch give; the receiver gone shows as stale and lost; the
// service's lines, configuration and history are there; and a page for other computers refuses
// to start without users and TLS.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/webapi/JsonTokens.h"

namespace {

constexpr char kGpspipeProgram[] = "/usr/bin/gpspipe";
constexpr char kCurlProgram[] = "/usr/bin/curl";
constexpr int kReplayStepMs = 200;
constexpr size_t kEpochsToCompare = 10;

class TessaviewdWebTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access(kCurlProgram, X_OK) != 0) GTEST_SKIP() << "curl is not installed (apt-get install curl)";
        receiver.emplace(std::vector<std::string>{TESSASIM_BINARY, "--replay-rinex",
                                                  FixtureObservationPath() + "," + FixtureNavigationPath() + "," +
                                                      std::to_string(kReplayStepMs)},
                         scratch.PathOf("tessasim.txt"));
        ASSERT_TRUE(receiver->Started()) << receiver->Error();
        ASSERT_TRUE(receiver->ReadLine(&port, int(kGenerousDeadline.count())))
            << ReadFileBytes(scratch.PathOf("tessasim.txt"));
        gpsd = "127.0.0.1:" + std::to_string(FreeTcpPort());
        web = "127.0.0.1:" + std::to_string(FreeTcpPort());
        service.emplace(std::vector<std::string>{TESSAVIEWD_BINARY, "--port", port, "--gpsd", gpsd, "--web", web},
                        scratch.PathOf("tessaviewd.txt"));
        ASSERT_TRUE(service->Started()) << service->Error();
        ASSERT_TRUE(WaitUntil([&] { return Printed().find(" answered\n") != std::string::npos; })) << Printed();
    }
    void TearDown() override {
        if (service) {
            EXPECT_TRUE(service->Signal(SIGTERM));
            EXPECT_EQ(service->Wait(kHangGuardMs), 0) << Printed();
        }
        if (receiver) {
            receiver->Signal(SIGTERM);
            receiver->Wait(kHangGuardMs);
        }
    }

    std::string Printed() const { return ReadFileBytes(scratch.PathOf("tessaviewd.txt")); }
    // The body of a GET, empty when it failed.
    std::string Get(const std::string& path) {
        const std::string out = scratch.PathOf("curl.txt");
        const ChildProcessResult run =
            RunChildProcess({kCurlProgram, "-sf", "--max-time", "10", "http://" + web + path}, out);
        return run.exitStatus == 0 ? ReadFileBytes(out) : std::string();
    }

    TempDirectory scratch;
    std::optional<RunningChildProcess> receiver;
    std::optional<RunningChildProcess> service;
    std::string port, gpsd, web;
};

// The value of a gpsd report's key, or null where gpsd leaves it out.
std::string GpsdValue(const std::string& line, const std::string& key) {
    const std::string value = JsonValue(line, key);
    return value.empty() ? "null" : value;
}

TEST_F(TessaviewdWebTest, EachEpochsStateHasTheNumbersOfGpsdsTpvAndSkyOfThatEpoch) {
    if (access(kGpspipeProgram, X_OK) != 0) GTEST_SKIP() << "gpspipe is not installed (apt-get install gpsd-clients)";
    RunningChildProcess gpspipe({kGpspipeProgram, "-w", gpsd}, scratch.PathOf("gpspipe.txt"));
    RunningChildProcess events({kCurlProgram, "-sN", "http://" + web + "/api/v1/events"},
                               scratch.PathOf("events.txt"));
    ASSERT_TRUE(gpspipe.Started()) << gpspipe.Error();
    ASSERT_TRUE(events.Started()) << events.Error();

    std::map<std::string, std::string> tpvs, skies;  // by time
    std::vector<std::string> states;
    size_t compared = 0, skiesCompared = 0, satellitesCompared = 0;
    const auto compareReady = [&]() -> bool {
        for (auto state = states.begin(); state != states.end();) {
            const std::string time = JsonValue(*state, "time");
            const auto tpv = tpvs.find(time);
            const auto sky = skies.find(time);
            if (tpv == tpvs.end() || sky == skies.end()) {
                ++state;
                continue;
            }
            const std::string fix = JsonValue(*state, "fix");
            EXPECT_EQ(JsonValue(fix, "mode"), GpsdValue(tpv->second, "mode")) << time;
            for (const auto& [ours, theirs] : std::vector<std::pair<std::string, std::string>>{
                     {"lat", "lat"}, {"lon", "lon"}, {"altHAE", "altHAE"}, {"altMSL", "altMSL"},
                     {"ecefX", "ecefx"}, {"ecefY", "ecefy"}, {"ecefZ", "ecefz"}, {"epx", "epx"},
                     {"epy", "epy"}, {"epv", "epv"}})
                EXPECT_EQ(JsonValue(fix, ours), GpsdValue(tpv->second, theirs)) << ours << " at " << time;
            for (const char* dop : {"hdop", "vdop", "pdop"})
                EXPECT_EQ(JsonValue(fix, dop), GpsdValue(sky->second, dop)) << dop << " at " << time;
            // Each satellite of gpsd's SKY is in the state, in the same place and use.
            std::map<std::string, std::string> ourSatellites;
            for (const std::string& satellite : JsonElements(JsonValue(*state, "sky")))
                if (JsonValue(satellite, "system") == "\"GPS\"")
                    ourSatellites[JsonValue(satellite, "prn")] = satellite;
            const std::vector<std::string> theirs = JsonElements(JsonValue(sky->second, "satellites"));
            EXPECT_EQ(ourSatellites.size(), theirs.size()) << time << ": " << sky->second;
            for (const std::string& satellite : theirs) {
                const auto ours = ourSatellites.find(JsonValue(satellite, "PRN"));
                EXPECT_NE(ours, ourSatellites.end()) << satellite;
                if (ours == ourSatellites.end()) continue;
                for (const char* key : {"az", "el", "used"})
                    EXPECT_EQ(JsonValue(ours->second, key), GpsdValue(satellite, key)) << key << ": " << satellite;
                ++satellitesCompared;
            }
            ++skiesCompared;
            ++compared;
            state = states.erase(state);
        }
        return compared >= kEpochsToCompare;
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::string line;
            while (gpspipe.ReadLine(&line, 20)) {
                const std::string time = JsonValue(line, "time");
                if (line.rfind("{\"class\":\"TPV\"", 0) == 0) tpvs[time] = line;
                if (line.rfind("{\"class\":\"SKY\"", 0) == 0) skies[time] = line;
            }
            bool stateNext = false;
            while (events.ReadLine(&line, 20)) {
                if (line == "event: state") stateNext = true;
                else if (stateNext && line.rfind("data: ", 0) == 0) {
                    const std::string state = line.substr(6);
                    if (JsonValue(state, "time") != "null" && JsonValue(JsonValue(state, "fix"), "mode") == "3")
                        states.push_back(state);
                    stateNext = false;
                }
            }
            return compareReady();
        },
        std::chrono::seconds(60)))
        << compared << " epochs compared; " << tpvs.size() << " TPV, " << states.size() << " states waiting\n"
        << ReadFileBytes(scratch.PathOf("gpspipe.txt")) << Printed();
    EXPECT_GE(satellitesCompared, kEpochsToCompare * 4) << "the station sees more than four satellites";
    events.Signal(SIGTERM);
    gpspipe.Signal(SIGTERM);
}

TEST_F(TessaviewdWebTest, TheServicesLinesConfigurationAndHistoryAreServed) {
    // The replay's satellites fill the history as they come.
    ASSERT_TRUE(WaitUntil([&] { return JsonElements(JsonValue(Get("/api/v1/history"), "trails")).size() >= 4; }))
        << Get("/api/v1/history").substr(0, 400);
    const std::string history = Get("/api/v1/history?span=3600&width=100");
    EXPECT_FALSE(JsonElements(JsonValue(history, "cn0")).empty());
    EXPECT_EQ(JsonValue(history, "span"), "3600");
    for (const std::string& signal : JsonValues(history, "signal")) EXPECT_EQ(signal.substr(0, 2), "\"G") << signal;

    const std::string about = Get("/api/v1/service");
    EXPECT_EQ(JsonValue(about, "program"), "\"tessaviewd\"");
    EXPECT_NE(JsonValue(about, "lines").find("the receiver on " + port + " answered"), std::string::npos) << about;
    EXPECT_EQ(JsonValue(JsonValue(about, "config"), "gpsd"), "\"" + gpsd + "\"");
    EXPECT_EQ(JsonValue(JsonValue(about, "config"), "web"), "\"" + web + "\"");

    // Out of range, it is refused with the reason.
    const std::string out = scratch.PathOf("refused.txt");
    const ChildProcessResult refused = RunChildProcess(
        {kCurlProgram, "-s", "-w", "%{http_code}", "http://" + web + "/api/v1/history?span=60"}, out);
    EXPECT_EQ(refused.exitStatus, 0);
    EXPECT_NE(ReadFileBytes(out).find("\"error\":"), std::string::npos) << ReadFileBytes(out);
    EXPECT_EQ(ReadFileBytes(out).substr(ReadFileBytes(out).size() - 3), "400");
}

TEST_F(TessaviewdWebTest, AReceiverGoneShowsStaleAndLostWithItsLastValues) {
    ASSERT_TRUE(WaitUntil([&] {
        const std::string state = Get("/api/v1/state");
        return JsonValue(state, "stale") == "false" && JsonValue(JsonValue(state, "fix"), "lat") != "null";
    })) << Get("/api/v1/state");
    EXPECT_EQ(JsonValue(JsonValue(Get("/api/v1/state"), "link"), "state"), "\"connected\"");
    // Unplugged: the simulated receiver ends and its terminal goes.
    ASSERT_TRUE(receiver->Signal(SIGTERM));
    receiver->Wait(kHangGuardMs);
    receiver.reset();
    std::string state;
    ASSERT_TRUE(WaitUntil([&] {
        state = Get("/api/v1/state");
        return JsonValue(state, "stale") == "true" && JsonValue(JsonValue(state, "link"), "state") == "\"lost\"";
    })) << state;
    EXPECT_NE(JsonValue(JsonValue(state, "fix"), "lat"), "null") << "the last values stay for the page to grey";
    EXPECT_NE(JsonValue(state, "ageS"), "null");
}

TEST(TessaviewdWebRefusalTest, APageForOtherComputersDoesNotStartWithoutUsersAndTls) {
    TempDirectory scratch;
    const std::string web = "0.0.0.0:" + std::to_string(FreeTcpPort());
    const ChildProcessResult run = RunChildProcess(
        {TESSAVIEWD_BINARY, "--port", scratch.PathOf("no-receiver"), "--web", web}, scratch.PathOf("out.txt"));
    EXPECT_EQ(run.exitStatus, 1);
    const std::string printed = ReadFileBytes(scratch.PathOf("out.txt"));
    EXPECT_NE(printed.find("tessaviewd: The web server could not start: "), std::string::npos) << printed;
}

}  // namespace
