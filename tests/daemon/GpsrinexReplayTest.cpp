// gpsd's gpsrinex writes RINEX from tessaviewd's RAW reports while the simulated receiver replays
// a real observation file (tessasim --replay-rinex on a pseudo-terminal, fast-forwarded); rtklib's
// rnx2rtkp then solves gpsrinex's file epoch by epoch as it solves the original file. The
// reference is the original's own solution at the same epoch, not the station's known position:
// single-point solutions scatter by metres about it, while the same ranges at the same time solve
// to the same place, so a range off by a metre or a time off by a second shows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/daemon/GpsdReplayService.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

constexpr char kGpsrinex[] = "/usr/bin/gpsrinex";
constexpr char kRnx2rtkp[] = "/usr/bin/rnx2rtkp";
// Of the file's 120 epochs, 30 s apart, one every kStepMs: gpsrinex has twelve seconds to take its
// epochs, from whichever it hears first.
constexpr int kStepMs = 100;
constexpr int kEpochs = 20;
constexpr double kMaxMetres = 1.0;

TEST(GpsrinexReplayTest, RnxToRtkpSolvesGpsrinexsFileAsTheOriginalEpochByEpoch) {
    if (access(kGpsrinex, X_OK) != 0)
        GTEST_SKIP() << "gpsrinex is not installed (apt-get install gpsd-clients)";
    if (access(kRnx2rtkp, X_OK) != 0) GTEST_SKIP() << "rnx2rtkp is not installed (apt-get install rtklib)";
    TempDirectory scratch;
    GpsdReplayService replay(scratch, kStepMs);
    ASSERT_TRUE(replay.Start());
    const std::string& gpsd = replay.GpsdAddress();

    const std::string rinex = scratch.PathOf("replay.obs");
    RunningChildProcess gpsrinex({kGpsrinex, "-n", std::to_string(kEpochs), "-i", "1", "-f", rinex, gpsd},
                                 scratch.PathOf("gpsrinex.txt"));
    ASSERT_TRUE(gpsrinex.Started()) << gpsrinex.Error();
    ASSERT_EQ(gpsrinex.Wait(int(kGenerousDeadline.count())), 0)
        << ReadFileBytes(scratch.PathOf("gpsrinex.txt"));
    size_t solved = 0;
    double farthest = 0.0;
    std::string error;
    EXPECT_TRUE(SinglePointSolutionsWithinReference(rinex, FixtureNavigationPath(), FixtureObservationPath(),
                                                    FixtureNavigationPath(), scratch.Path().string(),
                                                    kMaxMetres, solved, farthest, &error))
        << error << "\n"
        << ReadFileBytes(rinex).substr(0, 3000);
    EXPECT_EQ(solved, size_t(kEpochs));
    RecordProperty("FarthestMetres", std::to_string(farthest));

    replay.Stop();
}

}  // namespace
