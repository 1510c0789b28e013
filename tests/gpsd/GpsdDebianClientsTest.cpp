// The gpsd server read by Debian's own clients: gpspipe (gpsd-clients) and Python's gps module
// (python3-gps). Skipped, saying why, where a client is not installed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gpsd/GpsdFixReports.h"
#include "gpsd/GpsdServer.h"
#include "tests/gpsd/GpsdTestStates.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr char kGpspipe[] = "/usr/bin/gpspipe";
constexpr char kPython[] = "/usr/bin/python3";
const GpsdDevice kClientsDevice{"/dev/ttyUSB0", "Tessa binary", 1'797'409'000'000, 115200};

// The line without its CR LF.
std::string Bare(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

class GpsdDebianClientsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server = std::make_unique<GpsdServer>([] { return int64_t(1'797'410'001'000); });
        server->SetDevice(kClientsDevice);
        std::string error;
        ASSERT_TRUE(server->Start({"127.0.0.1", 0}, &error)) << error;
    }
    // The client's lines, up to count; while it has nothing to say the receiver's next solution
    // goes out, so a client that has not watched yet gets the following one.
    std::vector<std::string> LinesWhileFeeding(RunningChildProcess& client, size_t count) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + kGenerousDeadline;
        while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::string line;
            if (client.ReadLine(&line, 50)) {
                lines.push_back(line);
                continue;
            }
            server->OnReceiverState(state, ReceiverStateChange::kFix, ReceiverUpdate{});
        }
        return lines;
    }

    std::unique_ptr<GpsdServer> server;
    const ReceiverState state = FullGpsdTestState();
};

std::string ClassOf(const std::string& line) {
    const std::string key = "{\"class\":\"";
    if (line.rfind(key, 0) != 0) return {};
    return line.substr(key.size(), line.find('"', key.size()) - key.size());
}

}  // namespace

TEST_F(GpsdDebianClientsTest, GpspipeReadsVersionDevicesWatchTpvAndSky) {
    if (access(kGpspipe, X_OK) != 0) GTEST_SKIP() << "gpspipe is not installed (apt-get install gpsd-clients)";
    RunningChildProcess gpspipe(
        {kGpspipe, "-w", "-n", "10", "127.0.0.1:" + std::to_string(server->Port())});
    ASSERT_TRUE(gpspipe.Started()) << gpspipe.Error();
    const std::vector<std::string> lines = LinesWhileFeeding(gpspipe, 10);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], Bare(GpsdVersionLine()));
    EXPECT_EQ(lines[1], Bare(GpsdDevicesLine(kClientsDevice)));
    EXPECT_EQ(ClassOf(lines[2]), "WATCH");
    EXPECT_NE(lines[2].find("\"enable\":true,\"json\":true"), std::string::npos) << lines[2];
    // Then TPV, GST and SKY of each solution, in turn.
    const std::string reports[] = {Bare(GpsdTpvLine(state, kClientsDevice.path)),
                                   Bare(GpsdGstLine(state, kClientsDevice.path)),
                                   Bare(GpsdSkyLine(state, kClientsDevice.path))};
    for (size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i], reports[(i - 3) % 3]) << i;
    EXPECT_EQ(gpspipe.Wait(kHangGuardMs), 0);
}

TEST_F(GpsdDebianClientsTest, PythonGpsModuleReadsATpv) {
    const ChildProcessResult probe = RunChildProcess({kPython, "-c", "import gps"});
    if (!probe.started || probe.exitStatus != 0)
        GTEST_SKIP() << "Python's gps module is not installed (apt-get install python3-gps)";
    const std::string script =
        "import sys, gps\n"
        "session = gps.gps(host='127.0.0.1', port=sys.argv[1], mode=gps.WATCH_ENABLE | gps.WATCH_JSON)\n"
        "for report in session:\n"
        "    if report['class'] == 'TPV':\n"
        "        print('%s %d %.9f %.9f %.3f %.3f' % (report.time, report.mode, report.lat, report.lon,\n"
        "                                           report.altHAE, report.speed), flush=True)\n"
        "        break\n"
        "session.close()\n";
    RunningChildProcess python({kPython, "-c", script, std::to_string(server->Port())});
    ASSERT_TRUE(python.Started()) << python.Error();
    const std::vector<std::string> lines = LinesWhileFeeding(python, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "2026-12-16T08:33:20.125Z 3 52.516274612 -13.377704199 74.234 0.500");
    EXPECT_EQ(python.Wait(kHangGuardMs), 0);
}
