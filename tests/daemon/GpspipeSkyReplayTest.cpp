// gpspipe reads tessaviewd's SKY while the simulated receiver replays the real station 0759, which
// sends no channel status: each satellite's azimuth and elevation, made from the replayed
// ephemerides and fix, must be where rnx2rtkp sees it from the same files, to SKY's tenth of a degree.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <regex>
#include <string>

#include "message/Units.h"
#include "tests/daemon/GpsdReplayService.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTextReader.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

constexpr char kGpspipeProgram[] = "/usr/bin/gpspipe";
constexpr int kReplayStepMs = 100;
constexpr int kReplayEpochS = 30;
// SKY's tenth of a degree, rounded, and the few thousandths ours and rtklib's differ by.
constexpr double kMaxSkyDeg = 0.06;

TEST(GpspipeSkyReplayTest, SkyDirectionsOfTheReplayedStationMatchRtklib) {
    if (access(kGpspipeProgram, X_OK) != 0)
        GTEST_SKIP() << "gpspipe is not installed (apt-get install gpsd-clients)";
    TempDirectory scratch;
    RtklibSatelliteTrace rtklib;
    RinexTextNavFile nav;
    std::string error;
    ASSERT_TRUE(TraceRtklibSatellites(FixtureObservationPath(), FixtureNavigationPath(),
                                      scratch.Path().string(), kReplayEpochS, rtklib, &error))
        << error;
    ASSERT_TRUE(ReadRinexNavFile(FixtureNavigationPath(), nav, &error)) << error;

    GpsdReplayService replay(scratch, kReplayStepMs);
    ASSERT_TRUE(replay.Start());
    const std::string& gpsd = replay.GpsdAddress();

    RunningChildProcess gpspipe({kGpspipeProgram, "-w", gpsd}, scratch.PathOf("gpspipe.txt"));
    ASSERT_TRUE(gpspipe.Started()) << gpspipe.Error();
    const std::regex timeField(R"re("time":"(\d+)-(\d+)-(\d+)T(\d+):(\d+):([\d.]+)Z")re");
    const std::regex satellite(R"re(\{"PRN":(\d+),"el":(-?[\d.]+),"az":([\d.]+))re");
    size_t skies = 0, compared = 0;
    double farthest = 0;
    std::string line;
    while (skies < 20 && gpspipe.ReadLine(&line, int(kGenerousDeadline.count()))) {
        std::smatch time;
        if (line.rfind("{\"class\":\"SKY\"", 0) != 0 || !std::regex_search(line, time, timeField)) continue;
        int week = 0;
        double seconds = 0;
        CalendarToGpsTime(std::stoi(time[1]), std::stoi(time[2]), std::stoi(time[3]), std::stoi(time[4]),
                          std::stoi(time[5]), std::stod(time[6]) + nav.leapSeconds, week, seconds);
        const long long epoch = std::llround(week * kSecondsPerWeek + seconds);
        size_t listed = 0;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), satellite);
             it != std::sregex_iterator(); ++it) {
            const int prn = std::stoi((*it)[1]);
            const double elevation = std::stod((*it)[2]), azimuth = std::stod((*it)[3]);
            const auto theirs = rtklib.looks.find({epoch, prn});
            ASSERT_NE(theirs, rtklib.looks.end()) << "G" << prn << " at " << epoch << ": " << line;
            const double azimuthOnSky =
                std::fabs(std::remainder(azimuth - theirs->second.azimuthDeg, 360.0)) *
                std::cos(elevation * kRadiansPerDegree);
            EXPECT_NEAR(elevation, theirs->second.elevationDeg, kMaxSkyDeg) << "G" << prn << ": " << line;
            EXPECT_LT(azimuthOnSky, kMaxSkyDeg) << "G" << prn << ": " << line;
            farthest = std::fmax(farthest,
                                 std::fmax(azimuthOnSky, std::fabs(elevation - theirs->second.elevationDeg)));
            ++listed;
        }
        compared += listed;
        ++skies;
    }
    EXPECT_EQ(skies, 20u) << ReadFileBytes(scratch.PathOf("gpspipe.txt"));
    EXPECT_GE(compared, 20u * 6);
    RecordProperty("FarthestDegrees", std::to_string(farthest));

    EXPECT_TRUE(gpspipe.Signal(SIGTERM));
    EXPECT_NE(gpspipe.Wait(kHangGuardMs), -2);
    replay.Stop();
}

}  // namespace
