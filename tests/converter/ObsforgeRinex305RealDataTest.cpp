// The log made from the real observation and navigation pair converted to RINEX 3.05 and to 2.11:
// rtklib reads every epoch of the 3.05 file and solves the same GPS positions from it as from the
// 2.11 file.

#include <gtest/gtest.h>

#include <string>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/Rinex3TextReader.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RinexTextReader.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

// The path of the first file of the folder whose first line holds the text; empty when none.
std::string FileWhoseFirstLineHas(const TempDirectory& dir, const std::string& text) {
    for (const std::string& name : dir.FileNames()) {
        const std::string bytes = ReadFileBytes(dir.Path() / name);
        if (bytes.substr(0, bytes.find('\n')).find(text) != std::string::npos) return dir.PathOf(name);
    }
    return "";
}

class ObsforgeRinex305RealData : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteFixtureLogFile(logDir_.PathOf("0759.dat"), {}, &error)) << error;
        const std::string log = ReadFileBytes(logDir_.Path() / "0759.dat");
        Convert(log, rinex211_, false);
        Convert(log, rinex305_, true);
    }

    void Convert(const std::string& log, const TempDirectory& dir, bool rinex305) {
        RinexJobParams params = MakeObsforgeJob(dir, log, "0759.dat");
        params.markerName = "0759";
        params.rinex211 = !rinex305;
        params.style.rinex305 = rinex305;
        RecordingRinexReporter reporter;
        RinexControl control;
        ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_FILE_DONE);
    }

    TempDirectory logDir_;
    TempDirectory rinex211_;
    TempDirectory rinex305_;
};

TEST_F(ObsforgeRinex305RealData, RtklibReadsEveryEpochAndSolvesTheSameGpsPositionsAsFromRinex211) {
    const std::string obs211 = FileWhoseFirstLineHas(rinex211_, "OBSERVATION DATA");
    const std::string nav211 = FileWhoseFirstLineHas(rinex211_, "NAV");
    const std::string obs305 = FileWhoseFirstLineHas(rinex305_, "     3.05           OBSERVATION DATA");
    const std::string nav305 = FileWhoseFirstLineHas(rinex305_, "NAV");
    ASSERT_FALSE(obs211.empty());
    ASSERT_FALSE(nav211.empty());
    ASSERT_FALSE(obs305.empty());
    ASSERT_FALSE(nav305.empty());

    std::string error;
    RinexTextObsFile original;
    ASSERT_TRUE(ReadRinexObsFile(FixtureObservationPath(), original, &error)) << error;
    Rinex3ObsFile converted;
    ASSERT_TRUE(ReadRinex3ObsText(ReadFileBytes(obs305), converted, &error)) << error;
    EXPECT_EQ(converted.epochs.size(), original.epochs.size());

    size_t epochs = 0;
    ASSERT_TRUE(CountConvbinEpochs(obs305, rinex305_.Path().string(), epochs, &error)) << error;
    EXPECT_EQ(epochs, original.epochs.size());

    // The same observations give the same solutions: a millimetre is rtklib's output rounding.
    EXPECT_TRUE(
        SinglePointSolutionsEqual(obs305, nav305, obs211, nav211, rinex305_.Path().string(), 0.001, &error))
        << error;
}

}  // namespace
