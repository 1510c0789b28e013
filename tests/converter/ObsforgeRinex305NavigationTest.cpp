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
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsSubframeEncoder.h"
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

// A form-1 "[EPHEM1B]" of the type with the subframe words of PRN 1 of the test data.
std::string BroadcastEphemerisFrame(uint8_t type, uint8_t number) {
    return GpsLayoutEphemerisFrame(type, number, kBroadcastPrn1Of20050402, 519576000);
}

// A GLONASS almanac whose time record gives day 100 of the four years from 2016, tau c
// 1000 x 2^-31 s and tau GPS 2^-30 day.
std::string GlonassAlmanacWithTime() {
    PayloadBuilder time;
    time.U32(100u << 17).U32(6u << 11 | 1000u << 17).U32(1u << 9).U32(0).U32(0).U32(0);
    std::string body = GlonassAlmanacBody(kGlonassSlot, 3);
    body.replace(0, time.Build().size(), time.Build());
    return BuildFrame("[ALM1B]", {kTestWeek, 0, 0, 3}, std::string(1, '\3') + body);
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
    const std::vector<std::string> lines = SplitLf(ReadFileBytes(navPath_));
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

// Converts the log by Obsforge's rules to 3.05 with short names; the navigation file's lines.
void ConvertToShortNamedNav305(const TempDirectory& dir, const std::string& log, std::vector<std::string>& lines) {
    RinexJobParams params = MakeObsforgeJob(dir, log, "site.dat");
    params.style.rinex305 = true;
    params.style.shortNames = true;
    RecordingRinexReporter reporter;
    RinexControl control;
    ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_FILE_DONE);
    lines = SplitLf(ReadFileBytes(dir.PathOf("site0360.10P")));
}

TEST(ObsforgeRinex305NavigationTime, GlonassTimeRecordGivesTheGlonassCorrections) {
    const TempDirectory dir;
    const std::string log =
        GpsAlmanacFrame(kTestWeek, 15) + GlonassAlmanacWithTime() + Ephemerides() + SixSystemEpochs(4);
    std::vector<std::string> lines;
    ASSERT_NO_FATAL_FAILURE(ConvertToShortNamedNav305(dir, log, lines));
    // Moscow midnight starting 9 April 2016 is Friday 21:00 UTC of GPS week 1891, 15 leap seconds
    // on in GPS time.
    std::vector<std::string> corrections;
    for (const std::string& line : lines) {
        if (line.size() == 80 && line.compare(60, 16, "TIME SYSTEM CORR") == 0)
            corrections.push_back(line.substr(0, 60));
    }
    EXPECT_EQ(corrections,
              (std::vector<std::string>{"GPUT  0.0000000000D+00 0.000000000D+00      0 1536          ",
                                        "GLUT  4.6566128731D-07 0.000000000D+00 507615 1891          ",
                                        "GLGP  8.0466270447D-05 0.000000000D+00 507615 1891          "}));
}

TEST(ObsforgeRinex305NavigationQzss, QzssEphemerisIsWrittenInTheGpsLayout) {
    const TempDirectory dir;
    const std::string log = GpsAlmanacFrame(kTestWeek, 15) + BroadcastEphemerisFrame(kEphemGps, 1) +
                            BroadcastEphemerisFrame(kEphemQzss, 193) + SixSystemEpochs(4);
    std::vector<std::string> lines;
    ASSERT_NO_FATAL_FAILURE(ConvertToShortNamedNav305(dir, log, lines));
    const std::vector<std::string> gps = NavRecordOf(lines, "G01");
    const std::vector<std::string> qzss = NavRecordOf(lines, "J01");
    ASSERT_EQ(gps.size(), 8u);
    ASSERT_EQ(qzss.size(), 8u);
    EXPECT_EQ(gps[0].substr(3, 20), " 2005 04 02 02 00 00");
    // The same terms; only the fit interval differs: GPS gives hours, QZSS its flag.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(qzss[i].substr(3), gps[i].substr(3)) << "line " << i;
    EXPECT_EQ(gps[7].substr(23, 19), " 4.000000000000D+00");
    EXPECT_EQ(qzss[7].substr(23, 19), " 0.000000000000D+00");
    EXPECT_EQ(qzss[7].substr(0, 23), gps[7].substr(0, 23));
}

}  // namespace
