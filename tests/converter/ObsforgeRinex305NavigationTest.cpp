// The six-system log converted to RINEX 3.05 by Obsforge's rules: one mixed navigation file with
// the GPS, GLONASS and QZSS ephemerides and none of Galileo and BeiDou, whose layout the log
// does not define; rtklib reads every record.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

// The almanacs, a position, the ephemerides and a minute of epochs of the six systems.
std::string SixSystemMinuteWithAlmanacs() {
    return GpsAlmanacFrame(kTestWeek, 15) + GlonassAlmanacFrame(kGlonassSlot, 3) +
           SecondPositionFrame(kTestWeek, kTestDayMs, kSite) + Ephemerides() + SixSystemEpochs(60);
}

// The satellites of the record lines ("G03") in file order.
std::vector<std::string> NavRecordSatellites(const std::vector<std::string>& lines) {
    std::vector<std::string> satellites;
    bool inHeader = true;
    for (const std::string& line : lines) {
        if (inHeader) {
            inHeader = line.find("END OF HEADER") == std::string::npos;
            continue;
        }
        if (!line.empty() && line[0] != ' ') satellites.push_back(line.substr(0, 3));
    }
    return satellites;
}

class ObsforgeRinex305Navigation : public ::testing::Test {
  protected:
    void SetUp() override {
        RinexJobParams params = MakeObsforgeJob(dir_, SixSystemMinuteWithAlmanacs(), "site.dat");
        params.style.rinex305 = true;
        params.style.country = "aus";
        RecordingRinexReporter reporter;
        RinexControl control;
        ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_FILE_DONE);
        navPath_ = dir_.PathOf(kNavName);
    }

    // Marker "QZT" from the job, the test day 2010-02-05 (day 036) from 00:00, a minute of data.
    static constexpr const char* kNavName = "QZT_00AUS_R_20100360000_01M_MN.rnx";
    TempDirectory dir_;
    std::string navPath_;
};

TEST_F(ObsforgeRinex305Navigation, WritesOneMixedFileWithTheSystemsWhoseLayoutTheLogDefines) {
    EXPECT_EQ(dir_.FileNames(),
              (std::set<std::string>{"site.dat.log", "QZT_00AUS_R_20100360000_01M_01S_MO.rnx", kNavName}));
    const std::vector<std::string> lines = SplitCrLf(ReadFileBytes(navPath_));
    EXPECT_EQ(NavRecordSatellites(lines), (std::vector<std::string>{"G03", "R05", "J02"}));
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
    EXPECT_EQ(HeaderLine(lines, "RINEX VERSION / TYPE").substr(0, 60),
              "     3.05           N: GNSS NAV DATA    M: MIXED            ");
    EXPECT_EQ(HeaderLine(lines, "LEAP SECONDS").substr(0, 6), "    15");
}

TEST_F(ObsforgeRinex305Navigation, ConvbinReadsEveryRecord) {
    // convbin takes the file as RINEX input and writes its ephemerides out again; the GLONASS
    // record's fifth line must not cost it the record after it.
    std::string error;
    const std::string folder = dir_.Path().string();
    ASSERT_TRUE(
        RunRtklibTool({"convbin", "-r", "rinex", "-v", "3.04", "-od", "-os", "-n", dir_.PathOf("out.nav"),
                       "-g", dir_.PathOf("out.gnav"), "-q", dir_.PathOf("out.qnav"), navPath_},
                      folder, &error))
        << error;
    auto records = [&](const std::string& name) {
        std::ifstream in(dir_.PathOf(name));
        std::string line;
        bool inHeader = true;
        std::vector<std::string> satellites;
        while (std::getline(in, line)) {
            if (inHeader) {
                inHeader = line.find("END OF HEADER") == std::string::npos;
                continue;
            }
            if (!line.empty() && line[0] != ' ') satellites.push_back(line.substr(0, 3));
        }
        return satellites;
    };
    EXPECT_EQ(records("out.nav"), (std::vector<std::string>{"G03", "R05", "J02"}));
}

}  // namespace
