// The log made from the real observation and navigation pair, converted by Obsforge's rules and
// read back with rtklib's reader and solver.

#include <gtest/gtest.h>

#include <string>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RinexTextReader.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

class ObsforgeEngineRealData : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        const std::string logPath = (dir_.Path() / "0759.dat").string();
        ASSERT_TRUE(WriteFixtureLogFile(logPath, {}, &error)) << error;

        RinexJobParams params = MakeObsforgeJob(dir_, ReadFileBytes(logPath), "0759.dat");
        params.markerName = "0759";
        RecordingRinexReporter reporter;
        RinexControl control;
        ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_FILE_DONE);
        // The names take the first four characters of the whole title.
        obsPath_ = (dir_.Path() / "07590920.05O").string();
        navPath_ = (dir_.Path() / "07590920.05N").string();
    }

    TempDirectory dir_;
    std::string obsPath_;
    std::string navPath_;
};

TEST_F(ObsforgeEngineRealData, ConvbinReadsEveryEpochOfTheOriginal) {
    RinexTextObsFile original, converted;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(FixtureObservationPath(), original, &error)) << error;
    ASSERT_TRUE(ReadRinexObsFile(obsPath_, converted, &error)) << error;
    ASSERT_EQ(converted.epochs.size(), original.epochs.size());
    for (size_t e = 0; e < original.epochs.size(); ++e) {
        EXPECT_EQ(converted.epochs[e].week, original.epochs[e].week) << e;
        EXPECT_NEAR(converted.epochs[e].seconds, original.epochs[e].seconds, 1e-6) << e;
    }

    size_t epochs = 0;
    ASSERT_TRUE(CountConvbinEpochs(obsPath_, dir_.Path().string(), epochs, &error)) << error;
    EXPECT_EQ(epochs, original.epochs.size());
}

TEST_F(ObsforgeEngineRealData, SinglePointSolutionMatchesTheOriginalPair) {
    std::string error;
    EXPECT_TRUE(SinglePointSolutionsAgree(obsPath_, navPath_, FixtureObservationPath(),
                                          FixtureNavigationPath(), dir_.Path().string(), 0.1, &error))
        << error;
}

}  // namespace
