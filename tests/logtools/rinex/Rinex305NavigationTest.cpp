// The 3.05 mixed navigation file of a log made from real data: rtklib solves with it and the
// 2.11 observations as it does with the 2.11 navigation file.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

// Converts the committed log into the folder; the job's result.
int Convert(const TempDirectory& dir, bool rinex305) {
    RinexJobParams params = MakeJob(dir, ReadFileBytes(CommittedFixtureLogPath()), "0759");
    params.rinex211 = true;
    params.style.rinex305 = rinex305;
    RecordingRinexReporter reporter;
    RinexControl control;
    return ConvertLogToRinex(params, reporter, control);
}

TEST(Rinex305Navigation, RtklibSolvesWithItAsWithTheRinex211File) {
    const TempDirectory rinex211, rinex305;
    ASSERT_EQ(Convert(rinex211, false), RINEX_RESULT_COMPLETED);
    ASSERT_EQ(Convert(rinex305, true), RINEX_RESULT_COMPLETED);
    // One observation and one navigation file, by their long names: marker "QZT", the log from
    // 2005-04-02 (day 092) 00:00:00 to 01:00:00 at 30 s, so 61 minutes.
    const std::string navName = "QZT_00XXX_R_20050920000_01H_MN.rnx";
    EXPECT_EQ(rinex305.FileNames(),
              (std::set<std::string>{"0759.log", "QZT_00XXX_R_20050920000_01H_30S_MO.rnx", navName}));

    const std::string nav = ReadFileBytes(rinex305.Path() / navName);
    for (const std::string& line : SplitLf(nav)) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
    const std::vector<std::string> lines = SplitLf(nav);
    EXPECT_NE(HeaderLine(lines, "IONOSPHERIC CORR"), "");
    EXPECT_NE(HeaderLine(lines, "TIME SYSTEM CORR").find("GPUT"), std::string::npos);
    EXPECT_NE(HeaderLine(lines, "LEAP SECONDS"), "");

    std::string error;
    EXPECT_TRUE(SinglePointSolutionsAgree(rinex211.PathOf("07590920.05O"), rinex305.PathOf(navName),
                                          rinex211.PathOf("07590920.05O"), rinex211.PathOf("07590920.05N"),
                                          rinex305.Path().string(), 0.001, &error))
        << error;
}

}  // namespace
