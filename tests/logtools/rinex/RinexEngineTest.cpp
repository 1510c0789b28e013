#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/support/rinex/GlassbrookTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirstObsOfTestDay =
    "  2010     2     5     0     0    0.0000000     GPS         TIME OF FIRST OBS   ";

class RinexEngine : public ::testing::Test {
  protected:
    int Convert(RinexJobParams& params) { return ConvertLogToRinex(params, reporter_, control_); }
    fs::path Output(const std::string& name) const { return dir_.Path() / name; }
    std::vector<std::string> ObsLines() const { return SplitCrLf(ReadFileBytes(Output("site0360.10O"))); }

    TempDirectory dir_;
    RecordingRinexReporter reporter_;
    RinexControl control_;
};

TEST_F(RinexEngine, ConvertsAFramedLogWithHeaderAndDataInAgreement) {
    RinexJobParams params = MakeJob(dir_, OneHertzLog(5));
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);

    const std::string obs = ReadFileBytes(Output("site0360.10O"));
    ASSERT_FALSE(obs.empty());
    EXPECT_EQ(obs.substr(obs.size() - 2), "\r\n");
    const std::vector<std::string> lines = SplitCrLf(obs);
    EXPECT_EQ(HeaderLine(lines, "RINEX VERSION / TYPE").substr(0, 60),
              "     2.11           OBSERVATION DATA    G (GPS)             ");
    EXPECT_EQ(HeaderLine(lines, "TIME OF FIRST OBS"), kFirstObsOfTestDay);
    EXPECT_EQ(HeaderLine(lines, "TIME OF LAST OBS").substr(0, 43),
              "  2010     2     5     0     0    4.0000000");
    EXPECT_EQ(HeaderLine(lines, "INTERVAL").substr(0, 10), "     1.000");
    EXPECT_EQ(HeaderLine(lines, "PGM / RUN BY / DATE").substr(0, 40),
              "RINEX Version 3.9.1 KORVEX Technology   ");
    EXPECT_EQ(EpochTimes(lines),
              (std::vector<std::string>{"10  2  5  0  0  0.0000000", "10  2  5  0  0  1.0000000",
                                        "10  2  5  0  0  2.0000000", "10  2  5  0  0  3.0000000",
                                        "10  2  5  0  0  4.0000000"}));
    EXPECT_FALSE(fs::exists(Output("site0360.10N")));

    EXPECT_EQ(
        reporter_.Texts(RinexReport::kStatus),
        (std::vector<std::string>{"1/3. scanning for header data", "2/3. scanning for Ephemeris ID data",
                                  "3/3. scanning for Measurement data"}));
    EXPECT_EQ(reporter_.Texts(RinexReport::kLeapSeconds), std::vector<std::string>{"15"});
    EXPECT_TRUE(reporter_.Texts(RinexReport::kResult).empty());
    // Each pass reports rising whole percentages up to 100.
    int last = 0;
    int passes = 0;
    for (const RinexReport& report : reporter_.Reports()) {
        if (report.kind == RinexReport::kStatus) last = 0, ++passes;
        if (report.kind != RinexReport::kProgress) continue;
        EXPECT_EQ(report.bytes, 0);
        EXPECT_GT(report.value, last);
        EXPECT_LE(report.value, 100);
        last = report.value;
    }
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(last, 100);
}

TEST_F(RinexEngine, SingleEpochGivesIntervalZeroAndLastObservationEqualToTheFirst) {
    RinexJobParams params = MakeJob(dir_, OneHertzLog(1));
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    EXPECT_EQ(HeaderLine(lines, "INTERVAL").substr(0, 10), "     0.000");
    EXPECT_EQ(HeaderLine(lines, "TIME OF LAST OBS").substr(0, 60),
              std::string(kFirstObsOfTestDay).substr(0, 60));
    EXPECT_EQ(EpochTimes(lines).size(), 1u);
}

// The first pass and the data pass take the same epochs, so the header names the data's first
// and last epoch.
TEST_F(RinexEngine, UserIntervalAlignsTheFirstEpochInHeaderAndData) {
    RinexJobParams params = MakeJob(dir_, OneHertzLog(100, 15000));
    params.intervalSet = true;
    params.interval = 30;
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    EXPECT_EQ(HeaderLine(lines, "INTERVAL").substr(0, 10), "    30.000");
    EXPECT_EQ(HeaderLine(lines, "TIME OF FIRST OBS").substr(0, 43),
              "  2010     2     5     0     0   30.0000000");
    EXPECT_EQ(HeaderLine(lines, "TIME OF LAST OBS").substr(0, 43),
              "  2010     2     5     0     1   30.0000000");
    EXPECT_EQ(EpochTimes(lines),
              (std::vector<std::string>{"10  2  5  0  0 30.0000000", "10  2  5  0  1  0.0000000",
                                        "10  2  5  0  1 30.0000000"}));
}

struct IntervalCase {
    std::vector<uint32_t> offsetsMs;
    const char* interval;
};

class LearnedInterval : public RinexEngine, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(LearnedInterval, IsTheFirstDifferenceNotLargerThanTheOneBefore) {
    std::string log = GpsAlmanacFrame(kTestWeek, 15);
    for (const uint32_t offset : GetParam().offsetsMs)
        log += MeasFrame(kTestWeek, kTestDayMs + offset, GpsL1({4}));
    RinexJobParams params = MakeJob(dir_, log);
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    EXPECT_EQ(HeaderLine(lines, "INTERVAL").substr(0, 10), GetParam().interval);
    EXPECT_EQ(EpochTimes(lines).size(), GetParam().offsetsMs.size());
}

INSTANTIATE_TEST_SUITE_P(Spacings, LearnedInterval,
                         ::testing::Values(IntervalCase{{0, 1000, 2000, 10000, 11000}, "     1.000"},
                                           IntervalCase{{0, 5000, 10000, 15000}, "     5.000"},
                                           // Growing spacing never settles: the last difference.
                                           IntervalCase{{0, 1000, 3000, 6000, 10000}, "     4.000"},
                                           IntervalCase{{0, 2000}, "     2.000"}));

TEST_F(RinexEngine, EndTimeStopsTheDataAndTheFileStillEndsItsLine) {
    RinexJobParams params = MakeJob(dir_, OneHertzLog(10));
    params.endSet = true;
    params.end = kTestWeek + (kTestDayMs / 1000 + 2.5) * 1e-6;
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::string obs = ReadFileBytes(Output("site0360.10O"));
    EXPECT_EQ(obs.substr(obs.size() - 2), "\r\n");
    const std::vector<std::string> lines = SplitCrLf(obs);
    EXPECT_EQ(EpochTimes(lines).size(), 3u);
    EXPECT_EQ(HeaderLine(lines, "TIME OF LAST OBS").substr(0, 43),
              "  2010     2     5     0     0    2.0000000");
}

TEST_F(RinexEngine, EpochsWithoutGpsAreNeitherCountedNorWritten) {
    TestSignal glonass;
    glonass.prn = 7;
    glonass.measType = 6;
    TestSignal sbas;
    sbas.prn = 122;
    std::string log = GpsAlmanacFrame(kTestWeek, 15);
    log += MeasFrame(kTestWeek, kTestDayMs, GpsL1({4}));
    log += MeasFrame(kTestWeek, kTestDayMs + 1000, {glonass, sbas});
    log += MeasFrame(kTestWeek, kTestDayMs + 2000, GpsL1({4}));
    RinexJobParams params = MakeJob(dir_, log);
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    EXPECT_EQ(EpochTimes(lines),
              (std::vector<std::string>{"10  2  5  0  0  0.0000000", "10  2  5  0  0  2.0000000"}));
    EXPECT_EQ(HeaderLine(lines, "INTERVAL").substr(0, 10), "     2.000");
    EXPECT_NE(HeaderLine(lines, "RINEX VERSION / TYPE").find("G (GPS)"), std::string::npos);
}

TEST_F(RinexEngine, MixedFileWhenGlonassIsObservedInAnAcceptedEpoch) {
    TestSignal glonass;
    glonass.prn = 7;
    glonass.measType = 6;
    std::vector<TestSignal> signals = GpsL1({4});
    signals.push_back(glonass);
    std::string log = GpsAlmanacFrame(kTestWeek, 15) + MeasFrame(kTestWeek, kTestDayMs, signals);
    RinexJobParams params = MakeJob(dir_, log);
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    EXPECT_NE(HeaderLine(lines, "RINEX VERSION / TYPE").find("M (MIXED)"), std::string::npos);
    ASSERT_EQ(EpochTimes(lines).size(), 1u);
}

TEST_F(RinexEngine, LogWithoutLeapSecondsEndsWithResult11AndNoFiles) {
    std::string log;
    for (int i = 0; i < 3; ++i) log += MeasFrame(kTestWeek, kTestDayMs + 1000u * i, GpsL1({1}));
    RinexJobParams params = MakeJob(dir_, log);
    EXPECT_EQ(Convert(params), RINEX_RESULT_NO_LEAP_SECONDS);
    EXPECT_FALSE(fs::exists(Output("site0360.10O")));
    EXPECT_TRUE(reporter_.Texts(RinexReport::kStatus).size() == 1u);
    EXPECT_TRUE(reporter_.Texts(RinexReport::kLeapSeconds).empty());
}

// Without a measurement frame near the start the log is read as a block log, which has none.
TEST_F(RinexEngine, MeasurementFramesBeyondTheDetectionWindowGiveResult7) {
    RinexJobParams params = MakeJob(dir_, std::string(41000, 'x') + OneHertzLog(3));
    EXPECT_EQ(Convert(params), RINEX_RESULT_NO_OBSERVATIONS);
    EXPECT_EQ(reporter_.Texts(RinexReport::kStatus),
              std::vector<std::string>{"No valid files can be generated."});
    EXPECT_FALSE(fs::exists(Output("site0360.10O")));
}

TEST_F(RinexEngine, DamagedFirstMeasurementFrameStillReadsAsAFramedLog) {
    const std::string damaged = WithWrongCrc(MeasFrame(kTestWeek, kTestDayMs - 1000, GpsL1({1})));
    RinexJobParams params = MakeJob(dir_, damaged + OneHertzLog(3));
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    EXPECT_EQ(EpochTimes(ObsLines()).size(), 3u);
}

TEST_F(RinexEngine, HeaderTextsAreKeptToPrintableAsciiAndTheirWidth) {
    RinexJobParams params = MakeJob(dir_, OneHertzLog(2));
    params.markerName = "Site\x01\tNorth\xE9" + std::string(70, 'x');
    params.useDefaultAntenna = false;
    params.antennaType =
        "ANT\x7F"
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    const std::string marker = HeaderLine(lines, "MARKER NAME");
    EXPECT_EQ(marker.substr(0, 60), "Site__North_" + std::string(48, 'x'));
    const std::string antenna = HeaderLine(lines, "ANT # / TYPE");
    EXPECT_EQ(antenna.substr(20, 20), "ANT_ABCDEFGHIJKLMNOP");
}

TEST_F(RinexEngine, DefaultAntennaAndAntennaHeight) {
    RinexJobParams params = MakeJob(dir_, OneHertzLog(2));
    params.antennaHeight = 1.25;
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    EXPECT_EQ(HeaderLine(lines, "ANT # / TYPE").substr(20, 20), "WQZAX5517T          ");
    EXPECT_EQ(HeaderLine(lines, "ANTENNA: DELTA H/E/N").substr(0, 42),
              "        1.2500        0.0000        0.0000");
}

TEST_F(RinexEngine, MarkerPositionOfTheJobGoesIntoTheHeader) {
    RinexJobParams params = MakeJob(dir_, OneHertzLog(2));
    params.markerPositionSet = true;
    params.markerLatitude = 450000.0;   // 45 deg N
    params.markerLongitude = 450000.0;  // 45 deg E
    params.markerHeight = 100.0;
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    EXPECT_EQ(HeaderLine(ObsLines(), "APPROX POSITION XYZ").substr(0, 42),
              "  3194469.1451  3194469.1451  4487419.1195");
}

TEST_F(RinexEngine, MissingOutputFolderGivesResult8) {
    RinexJobParams params = MakeJob(dir_, OneHertzLog(2));
    params.outputDirectory = (dir_.Path() / "absent").string() + "/";
    EXPECT_EQ(Convert(params), RINEX_RESULT_OBS_FILE_ERROR);
}

// An observation file on a full disk is reported, for a short job and for one that writes more
// than the output buffer holds.
TEST_F(RinexEngine, ObservationFileOnAFullDiskGivesResult8) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const int epochs : {2, 12000}) {
        TempDirectory dir;
        RinexJobParams params = MakeJob(dir, OneHertzLog(epochs));
        fs::create_symlink("/dev/full", dir.Path() / "site0360.10O");
        EXPECT_EQ(ConvertLogToRinex(params, reporter_, control_), RINEX_RESULT_OBS_FILE_ERROR) << epochs;
    }
}

struct NavFailureCase {
    const char* blockedName;
    int result;
    const char* noticePrefix;
};

class NavFileFailure : public RinexEngine, public ::testing::WithParamInterface<NavFailureCase> {};

// A folder in the way of a navigation file: the notice names it, the result tells which, and
// the observation file already written is complete.
TEST_P(NavFileFailure, IsNoticedAndEndsTheJob) {
    const NavFailureCase& c = GetParam();
    std::string log = GpsEphemerisFrame(kTestWeek, kTestDayMs, 4) +
                      GlonassEphemerisFrame(kTestWeek, kTestDayMs, 7) + OneHertzLog(2);
    RinexJobParams params = MakeJob(dir_, log);
    fs::create_directory(Output(c.blockedName));
    EXPECT_EQ(Convert(params), c.result);
    const std::string path = Output(c.blockedName).string();
    EXPECT_EQ(reporter_.Texts(RinexReport::kNotice), std::vector<std::string>{c.noticePrefix + path + "\n"});
    const std::string obs = ReadFileBytes(Output("site0360.10O"));
    ASSERT_GE(obs.size(), 2u);
    EXPECT_EQ(obs.substr(obs.size() - 2), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Files, NavFileFailure,
                         ::testing::Values(NavFailureCase{"site0360.10N", RINEX_RESULT_NAV_FILE_ERROR,
                                                          "Unable to open Ephemeris file:"},
                                           NavFailureCase{"site0360.10G", RINEX_RESULT_GLONASS_FILE_ERROR,
                                                          "Unable to open Glonass Output File file:"}));

TEST_F(RinexEngine, EphemeridesGiveNavigationFilesThatEndTheirLastLine) {
    std::string log = GpsEphemerisFrame(kTestWeek, kTestDayMs, 4) +
                      GlonassEphemerisFrame(kTestWeek, kTestDayMs, 7) + OneHertzLog(2) +
                      GpsEphemerisFrame(kTestWeek, kTestDayMs + 1500, 5);
    RinexJobParams params = MakeJob(dir_, log);
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    for (const char* name : {"site0360.10N", "site0360.10G"}) {
        const std::string nav = ReadFileBytes(Output(name));
        ASSERT_GE(nav.size(), 2u) << name;
        EXPECT_NE(nav.find("END OF HEADER"), std::string::npos) << name;
        EXPECT_EQ(nav.substr(nav.size() - 2), "\r\n") << name;
    }
    // Both GPS records are there, each starting with its PRN.
    const std::vector<std::string> gps = SplitCrLf(ReadFileBytes(Output("site0360.10N")));
    int records = 0;
    for (const std::string& line : gps) {
        if (line.rfind(" 4 ", 0) == 0 || line.rfind(" 5 ", 0) == 0) ++records;
    }
    EXPECT_EQ(records, 2);
}

TEST_F(RinexEngine, AJobWithoutInputGivesResult4) {
    RinexJobParams params;
    params.outputDirectory = dir_.OutputDirectory();
    params.inputTitle = "site";
    EXPECT_EQ(Convert(params), RINEX_RESULT_SCREEN_VALUES);
}

// With a 30 s interval an epoch 5 ms early is written, and a slip there keeps its flag.
TEST_F(RinexEngine, SlipInAnEpochJustShortOfTheIntervalIsFlagged) {
    std::vector<TestSignal> first = GpsL1({1});
    std::vector<TestSignal> slipped = GpsL1({1});
    slipped[0].slip = 1;
    const std::string log = GpsAlmanacFrame(kTestWeek, 15) + MeasFrame(kTestWeek, kTestDayMs, first) +
                            MeasFrame(kTestWeek, kTestDayMs + 29995, slipped);
    RinexJobParams params = MakeJob(dir_, log);
    params.intervalSet = true;
    params.interval = 30;
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    ASSERT_EQ(EpochTimes(lines).size(), 2u);
    // C1 and L1 of the one satellite follow each epoch line; the L1 loss-of-lock digit is column 31.
    const std::string& lastRecord = lines.back();
    ASSERT_EQ(lastRecord.size(), 32u) << lastRecord;
    EXPECT_EQ(lastRecord[30], '1') << lastRecord;
}

// The header scan stops taking epochs at the end time but still collects the ephemerides behind
// it: the navigation file holds every record of the log, the damaged one left out.
TEST_F(RinexEngine, EphemeridesBehindTheEndTimeStillReachTheNavigationFile) {
    std::string damaged = GpsEphemerisFrame(kTestWeek, kTestDayMs + 6500, 8);
    damaged[damaged.size() - 4] ^= 0x01;  // a CRC digit
    const std::string log = GpsEphemerisFrame(kTestWeek, kTestDayMs, 4) + OneHertzLog(10) +
                            GpsEphemerisFrame(kTestWeek, kTestDayMs + 5500, 5) + damaged +
                            GlonassEphemerisFrame(kTestWeek, kTestDayMs + 7500, 7) +
                            GpsEphemerisFrame(kTestWeek, kTestDayMs + 8500, 6);
    RinexJobParams params = MakeJob(dir_, log);
    params.endSet = true;
    params.end = kTestWeek + (kTestDayMs / 1000 + 2.5) * 1e-6;
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    EXPECT_EQ(EpochTimes(ObsLines()).size(), 3u);
    std::vector<std::string> starts;
    for (const std::string& line : SplitCrLf(ReadFileBytes(Output("site0360.10N")))) {
        if (line.size() > 3 && line[0] == ' ' && line[1] >= '1' && line[1] <= '9' && line[2] == ' ')
            starts.push_back(line.substr(0, 2));
    }
    EXPECT_EQ(starts, (std::vector<std::string>{" 4", " 5", " 6"}));
    // The GLONASS ephemeris lies behind the end time: the header scan did not see it, so there is
    // no GLONASS file.
    EXPECT_FALSE(fs::exists(Output("site0360.10G")));
}

// ---- block log ----

TEST_F(RinexEngine, ConvertsABlockLogWithTheSameEpochRuleInBothPasses) {
    std::string log = GlassbrookLeapSecondBlock(15);
    for (int i = 0; i < 8; ++i)
        log += GlassbrookMeasurementBlock(kTestWeek, kTestDayMs + 15000u * (i + 1), {3, 9});
    RinexJobParams params = MakeJob(dir_, log);
    params.intervalSet = true;
    params.interval = 30;
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    EXPECT_EQ(HeaderLine(lines, "TIME OF FIRST OBS").substr(0, 43),
              "  2010     2     5     0     0   30.0000000");
    EXPECT_EQ(HeaderLine(lines, "TIME OF LAST OBS").substr(0, 43),
              "  2010     2     5     0     2    0.0000000");
    EXPECT_EQ(EpochTimes(lines),
              (std::vector<std::string>{"10  2  5  0  0 30.0000000", "10  2  5  0  1  0.0000000",
                                        "10  2  5  0  1 30.0000000", "10  2  5  0  2  0.0000000"}));
    EXPECT_EQ(reporter_.Texts(RinexReport::kLeapSeconds), std::vector<std::string>{"15"});
}

// ---- header fields that must keep to their columns ----

std::string PositionFrame(double latitude, double longitude, float height) {
    PvtFullValues v = SamplePvtFullValues();
    v.lat = latitude;
    v.lon = longitude;
    v.ht = height;
    return BuildFrame("[PVT1B]", {kTestWeek, kTestDayMs, 0, 5}, PvtFullPayload(v));
}

std::string FramedLogAfter(const std::string& frames) {
    std::string log = GpsAlmanacFrame(kTestWeek, 15) + frames;
    for (uint32_t i = 0; i < 3; ++i) log += MeasFrame(kTestWeek, kTestDayMs + 1000u * i, GpsL1({1, 2}));
    return log;
}

std::string BlockLogAfter(const std::string& blocks) {
    std::string log = GlassbrookLeapSecondBlock(15) + blocks;
    for (uint32_t i = 0; i < 3; ++i) log += GlassbrookMeasurementBlock(kTestWeek, kTestDayMs + 1000u * i, {3, 9});
    return log;
}

struct HeaderBoundsCase {
    const char* name;
    std::string log;
    std::function<void(RinexJobParams&)> job;  // may be empty
    bool defaultPosition;                      // else the 45 N 45 E position below
    const char* interval;
    const char* antennaDeltaH;
};

constexpr double kNaNLatitude = std::numeric_limits<double>::quiet_NaN();
constexpr double kQuarterPi = 0.7853981633974483;  // 45 degrees

class HeaderBounds : public RinexEngine, public ::testing::WithParamInterface<HeaderBoundsCase> {};

// Whatever the log or the job holds, every header line keeps 80 columns and shows no "nan" or
// "inf"; a position the header cannot hold leaves the default position.
TEST_P(HeaderBounds, EveryHeaderLineKeepsItsColumns) {
    const HeaderBoundsCase& c = GetParam();
    RinexJobParams params = MakeJob(dir_, c.log);
    if (c.job) c.job(params);
    ASSERT_EQ(Convert(params), RINEX_RESULT_COMPLETED);
    const std::vector<std::string> lines = ObsLines();
    size_t headerLines = 0;
    for (const std::string& line : lines) {
        if (line.empty()) continue;  // the file begins with its line end
        ++headerLines;
        EXPECT_EQ(line.size(), 80u) << line;
        for (const char* word : {"nan", "inf", "NAN", "INF"})
            EXPECT_EQ(line.find(word), std::string::npos) << line;
        if (line.find("END OF HEADER") != std::string::npos) break;
    }
    EXPECT_GE(headerLines, 15u);

    // The position of a log without any, converted alike.
    TempDirectory reference;
    RinexJobParams plain = MakeJob(reference, FramedLogAfter(""), "ref");
    ASSERT_EQ(ConvertLogToRinex(plain, reporter_, control_), RINEX_RESULT_COMPLETED);
    const std::string defaultPosition =
        HeaderLine(SplitCrLf(ReadFileBytes(reference.Path() / "ref_0360.10O")), "APPROX POSITION XYZ");
    ASSERT_FALSE(defaultPosition.empty());
    if (c.defaultPosition) {
        EXPECT_EQ(HeaderLine(lines, "APPROX POSITION XYZ"), defaultPosition);
    } else {
        EXPECT_EQ(HeaderLine(lines, "APPROX POSITION XYZ").substr(0, 42),
                  "  3194469.1451  3194469.1451  4487419.1195");
    }
    EXPECT_EQ(HeaderLine(lines, "INTERVAL").substr(0, 10), c.interval);
    EXPECT_EQ(HeaderLine(lines, "ANTENNA: DELTA H/E/N").substr(0, 14), c.antennaDeltaH);
}

const auto kGoodPosition = [](RinexJobParams& p) {
    p.markerPositionSet = true;
    p.markerLatitude = 450000.0;
    p.markerLongitude = 450000.0;
    p.markerHeight = 100.0;
};

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderBounds,
    ::testing::Values(
        HeaderBoundsCase{"EpochsTwoHundredWeeksApart",
                         GpsAlmanacFrame(kTestWeek, 15) + MeasFrame(kTestWeek, kTestDayMs, GpsL1({1})) +
                             MeasFrame(kTestWeek + 200, kTestDayMs, GpsL1({1})),
                         {},
                         true,
                         "     0.000",
                         "        0.0000"},
        HeaderBoundsCase{"PositionWithNaNLatitude",
                         FramedLogAfter(PositionFrame(kNaNLatitude, 10.0, 50.0f)),
                         {},
                         true,
                         "     1.000",
                         "        0.0000"},
        HeaderBoundsCase{"PositionHeight3e38",
                         FramedLogAfter(PositionFrame(45.0, 45.0, 3e38f)),
                         {},
                         true,
                         "     1.000",
                         "        0.0000"},
        // A refused position is passed over: the next one is taken.
        HeaderBoundsCase{"RefusedThenGoodPosition",
                         FramedLogAfter(PositionFrame(45.0, 45.0, 3e38f) + PositionFrame(45.0, 45.0, 100.0f)),
                         {},
                         false,
                         "     1.000",
                         "        0.0000"},
        HeaderBoundsCase{"BlockLogPositionHeight3e38",
                         BlockLogAfter(GlassbrookPositionBlock(0.5, -1.25, 3e38f)),
                         {},
                         true,
                         "     1.000",
                         "        0.0000"},
        HeaderBoundsCase{"BlockLogGoodPosition",
                         BlockLogAfter(GlassbrookPositionBlock(kQuarterPi, kQuarterPi, 100.0f)),
                         {},
                         false,
                         "     1.000",
                         "        0.0000"},
        HeaderBoundsCase{"JobNumbersTooWide", FramedLogAfter(""),
                         [](RinexJobParams& p) {
                             p.antennaHeight = 1e300;
                             p.markerPositionSet = true;
                             p.markerHeight = 1e300;
                             p.intervalSet = true;
                             p.interval = 2147483647u;
                         },
                         true, "     0.000", "        0.0000"},
        HeaderBoundsCase{"JobNumbersThatFit", FramedLogAfter(""),
                         [](RinexJobParams& p) {
                             kGoodPosition(p);
                             p.antennaHeight = -99999999.5;
                             p.intervalSet = true;
                             p.interval = 1;
                         },
                         false, "     1.000", "-99999999.5000"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
