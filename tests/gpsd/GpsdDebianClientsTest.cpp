// The gpsd server read by Debian's own clients: gpspipe, gpsrinex, gpscsv and gpxlogger
// (gpsd-clients) and Python's gps module (python3-gps). Skipped, saying why, where a client is not installed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gpsd/GpsdFixReports.h"
#include "gpsd/GpsdJsonObject.h"
#include "gpsd/GpsdServer.h"
#include "gpsd/GpsdTimeText.h"
#include "tests/gpsd/GpsdTestStates.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

// Fixed install paths. Each test skips, with the package to install, when its client is missing.
constexpr char kGpspipe[] = "/usr/bin/gpspipe";
constexpr char kPython[] = "/usr/bin/python3";
constexpr char kGpsrinex[] = "/usr/bin/gpsrinex";
constexpr char kGpscsv[] = "/usr/bin/gpscsv";
constexpr char kGpxlogger[] = "/usr/bin/gpxlogger";
// The device the server serves, also used to build the expected DEVICES line.
const GpsdDevice kClientsDevice{"/dev/ttyUSB0", "Tessa binary", 1'797'409'000'000, 115200, 'N', std::nullopt};

// The line without its CR LF.
std::string Bare(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // CR and LF are stripped from the end, because ReadLine lines are compared without them.
    return line;
}

class GpsdDebianClientsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock is fixed, so any time the server stamps is the same on every run.
        server = std::make_unique<GpsdServer>([] { return int64_t(1'797'410'001'000); });
        server->SetDevice(kClientsDevice);
        std::string error;
        // Port 0 lets the system pick a free port. Clients are given it through Port().
        ASSERT_TRUE(server->Start({"127.0.0.1", 0}, &error)) << error;
    }
    // The client's lines, up to count; while it has nothing to say the receiver's next solution
    // goes out, so a client that has not watched yet gets the following one.
    std::vector<std::string> LinesWhileFeeding(RunningChildProcess& client, size_t count) {
        std::vector<std::string> lines;
        // The deadline keeps a silent client from hanging the test. Fewer lines come back, and the
        // size checks catch that.
        const auto deadline = std::chrono::steady_clock::now() + kGenerousDeadline;
        while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::string line;
            // A client line is taken as soon as it is there. Only after 50 of quiet does the
            // server get another epoch.
            if (client.ReadLine(&line, 50)) {
                lines.push_back(line);
                continue;
            }
            // An epoch: the solution, then the channel status.
            server->OnReceiverEpoch(state,
                                    ReceiverEpochReport{ReceiverStateChange::kFix | ReceiverStateChange::kSky,
                                                        state.fix.gpsTime});
        }
        return lines;
    }

    std::unique_ptr<GpsdServer> server;
    const ReceiverState state = FullGpsdTestState();
};

std::string ClassOf(const std::string& line) {
    const std::string key = "{\"class\":\"";
    // A line not starting with a class key gets an empty class.
    if (line.rfind(key, 0) != 0) return {};
    // If no closing quote is found, find gives npos and substr takes the rest of the line.
    return line.substr(key.size(), line.find('"', key.size()) - key.size());
}

}  // namespace

TEST_F(GpsdDebianClientsTest, GpspipeReadsVersionDevicesWatchTpvAndSky) {
    // X_OK asks whether the file can be executed.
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
    // gpspipe must exit 0 once its ten lines are out.
    EXPECT_EQ(gpspipe.Wait(kHangGuardMs), 0);
}

TEST_F(GpsdDebianClientsTest, PythonGpsModuleReadsTpvAndSky) {
    // Importing the module shows whether python3-gps is there.
    const ChildProcessResult probe = RunChildProcess({kPython, "-c", "import gps"});
    if (!probe.started || probe.exitStatus != 0)
        GTEST_SKIP() << "Python's gps module is not installed (apt-get install python3-gps)";
    // A TPV, then the SKY after it, through the module's own view of the sky.
    const std::string script =
        "import sys, gps\n"
        "session = gps.gps(host='127.0.0.1', port=sys.argv[1], mode=gps.WATCH_ENABLE | gps.WATCH_JSON)\n"
        "seen_tpv = False\n"
        "for report in session:\n"
        "    if report['class'] == 'TPV' and not seen_tpv:\n"
        "        seen_tpv = True\n"
        "        print('%s %d %.9f %.9f %.3f %.3f' % (report.time, report.mode, report.lat, report.lon,\n"
        "                                           report.altHAE, report.speed), flush=True)\n"
        "    elif report['class'] == 'SKY' and seen_tpv:\n"
        "        used = [s.PRN for s in session.satellites if s.used]\n"
        "        print('%d satellites, used %s, hdop %.2f' % (len(session.satellites), used, report.hdop),\n"
        "              flush=True)\n"
        "        break\n"
        "session.close()\n";
    // The port reaches the script as sys.argv[1].
    RunningChildProcess python({kPython, "-c", script, std::to_string(server->Port())});
    ASSERT_TRUE(python.Started()) << python.Error();
    const std::vector<std::string> lines = LinesWhileFeeding(python, 2);
    ASSERT_EQ(lines.size(), 2u);
    // Time, mode 3, latitude, longitude, height and speed come from FullGpsdTestState.
    EXPECT_EQ(lines[0], "2026-12-16T08:33:20.125Z 3 52.516274612 -13.377704199 74.234 0.500");
    // Of its four satellites, only PRN 5 is used.
    EXPECT_EQ(lines[1], "4 satellites, used [5], hdop 0.71");
    EXPECT_EQ(python.Wait(kHangGuardMs), 0);
}

TEST_F(GpsdDebianClientsTest, GpsrinexWritesRinexFromRawReports) {
    if (access(kGpsrinex, X_OK) != 0) GTEST_SKIP() << "gpsrinex is not installed (apt-get install gpsd-clients)";
    TempDirectory folder;
    const std::string output = folder.PathOf("base.obs");
    RunningChildProcess gpsrinex(
        {kGpsrinex, "-n", "3", "-i", "1", "-f", output, "127.0.0.1:" + std::to_string(server->Port())});
    ASSERT_TRUE(gpsrinex.Started()) << gpsrinex.Error();
    // Epochs are fed only once gpsrinex has watched, so none is lost before it listens.
    ASSERT_TRUE(WaitUntil([&] { return server->Watchers() == 1; }));
    // A solution and a measurement epoch a second, until it has its three epochs.
    ReceiverState moving = state;
    int exitStatus = -2;
    // Rounds go on while Wait(50) gives -2, the value the loop starts from, up to 600 rounds.
    for (int second = 0; second < 600 && exitStatus == -2; ++second) {
        server->OnReceiverEpoch(
            moving, ReceiverEpochReport{ReceiverStateChange::kFix | ReceiverStateChange::kMeasurements,
                                        moving.measurements.epoch});
        // Measurement epoch and UTC both move on one second, so gpsrinex sees three distinct
        // epochs.
        moving.measurements.epoch->millisecondsOfWeek += 1000;
        *moving.fix.utcMs += 1000;
        exitStatus = gpsrinex.Wait(50);
    }
    ASSERT_EQ(exitStatus, 0);
    const std::string rinex = ReadFileBytes(output);
    // The approximate position line is taken from the fix.
    EXPECT_NE(rinex.find("  3783209.1200  -899642.5000  5034985.2600                  APPROX POSITION XYZ"),
              std::string::npos)
        << rinex;
    EXPECT_NE(rinex.find("G    6 C1C L1C D1C C2C L2C D2C"), std::string::npos) << rinex;
    // Three epochs, each with both satellites' code, phase and Doppler as the receiver gave them.
    const auto count = [&](const std::string& text) {
        size_t found = 0;
        // Counting starts one past each match, so overlapping text still counts.
        for (size_t at = rinex.find(text); at != std::string::npos; at = rinex.find(text, at + 1)) ++found;
        return found;
    };
    // Each epoch header starts with "> 2026 12 16 08 3".
    EXPECT_EQ(count("\n> 2026 12 16 08 3"), 3u) << rinex;
    EXPECT_EQ(count("\nG05  21234567.123   111589345.679"), 3u) << rinex;
    EXPECT_EQ(count("     -1234.568"), 3u) << rinex;
    EXPECT_EQ(count("\nR07  19876543.210   106000000.500"), 3u) << rinex;
}

TEST_F(GpsdDebianClientsTest, GpscsvWritesTpvFields) {
    if (access(kGpscsv, X_OK) != 0) GTEST_SKIP() << "gpscsv is not installed (apt-get install gpsd-clients)";
    // gpscsv is run through python. -n 2 gives a header and two rows.
    RunningChildProcess gpscsv({kPython, kGpscsv, "-n", "2", "127.0.0.1:" + std::to_string(server->Port())});
    ASSERT_TRUE(gpscsv.Started()) << gpscsv.Error();
    const std::vector<std::string> lines = LinesWhileFeeding(gpscsv, 3);
    const std::string fix = "2026-12-16T08:33:20.125Z,52.516274612,-13.377704199,74.234";
    // The state never changes, so both rows are the same fix.
    EXPECT_EQ(lines, (std::vector<std::string>{"time,lat,lon,altHAE", fix, fix}));
    EXPECT_EQ(gpscsv.Wait(kHangGuardMs), 0);
}

TEST_F(GpsdDebianClientsTest, GpxloggerWritesTheTrack) {
    if (access(kGpxlogger, X_OK) != 0) GTEST_SKIP() << "gpxlogger is not installed (apt-get install gpsd-clients)";
    TempDirectory folder;
    const std::string output = folder.PathOf("track.gpx");
    RunningChildProcess gpxlogger(
        {kGpxlogger, "-e", "sockets", "-f", output, "127.0.0.1:" + std::to_string(server->Port())});
    ASSERT_TRUE(gpxlogger.Started()) << gpxlogger.Error();
    // Points are fed only once gpxlogger is watching.
    ASSERT_TRUE(WaitUntil([&] { return server->Watchers() == 1; }));
    // Five points a second and about 11 m apart.
    ReceiverState moving = state;
    std::string expected;
    // Each point moves 0.0001° north (about 11 m) and one second on.
    for (int point = 0; point < 5; ++point) {
        server->OnReceiverEpoch(moving, ReceiverEpochReport{ReceiverStateChange::kFix, moving.fix.gpsTime});
        expected += "   <trkpt lat=\"" + GpsdFixedNumber(*moving.fix.latitudeDeg, 9) +
                    "\" lon=\"-13.377704199\">\n    <ele>74.2340</ele>\n    <time>" +
                    GpsdIsoTime(*moving.fix.utcMs) + "</time>\n    <fix>3d</fix>\n";
        *moving.fix.latitudeDeg += 0.0001;
        *moving.fix.utcMs += 1000;
    }
    // The last point's time. Its appearance in the file shows every point was written before
    // SIGINT stops gpxlogger.
    const std::string last = GpsdIsoTime(*moving.fix.utcMs - 1000);
    ASSERT_TRUE(WaitUntil([&] {
        std::error_code error;
        return std::filesystem::exists(output, error) && ReadFileBytes(output).find(last) != std::string::npos;
    }));
    ASSERT_TRUE(gpxlogger.Signal(SIGINT));
    // gpxlogger must exit 0 after SIGINT.
    EXPECT_EQ(gpxlogger.Wait(kHangGuardMs), 0);
    std::string points;
    std::istringstream track(ReadFileBytes(output));
    // Each point's place, height, time and fix; the satellites and DOPs lines left out, and the
    // file's own time before the track.
    bool inTrack = false;
    for (std::string line; std::getline(track, line);) {
        // Lines before <trkseg>, such as the file's own time, are skipped.
        inTrack = inTrack || line.find("<trkseg>") != std::string::npos;
        if (!inTrack) continue;
        // Only place, height, time and fix lines are kept, so the comparison ignores satellite and
        // DOP lines.
        if (line.find("<trkpt") != std::string::npos || line.find("<ele>") != std::string::npos ||
            line.find("<time>") != std::string::npos || line.find("<fix>") != std::string::npos)
            points += line + "\n";
    }
    EXPECT_EQ(points, expected);
}
