// Whole conversions by Obsforge's rules: six satellite systems in one observation file, the
// navigation files, file names, results and their status texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexTime.h"
#include "message/TextHelpers.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RinexTextReader.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "site.dat";
constexpr const char* kObsName = "site0360.10O";

const std::vector<std::string> kPassStatuses = {"1/3. scanning for header data",
                                                "2/3. scanning for Ephemeris ID data",
                                                "3/3. scanning for Measurement data"};

// "G03R05..." of each epoch.
std::vector<std::string> SatelliteLists(const RinexTextObsFile& obs) {
    std::vector<std::string> lists;
    for (const RinexTextEpoch& epoch : obs.epochs) {
        std::string list;
        for (const RinexTextSatellite& sat : epoch.satellites)
            list += FormatString("%c%02d", sat.system, sat.number);
        lists.push_back(list);
    }
    return lists;
}

// The types a satellite has values for, in the header's order, with C1's value.
struct WrittenSatellite {
    std::string types;
    double c1 = 0.0;
};

std::map<std::string, WrittenSatellite> WrittenSatellites(const RinexTextObsFile& obs,
                                                          const RinexTextEpoch& epoch) {
    std::map<std::string, WrittenSatellite> written;
    const int c1 = obs.TypeIndex("C1");
    for (const RinexTextSatellite& sat : epoch.satellites) {
        WrittenSatellite& entry = written[FormatString("%c%02d", sat.system, sat.number)];
        for (size_t t = 0; t < obs.types.size(); ++t) {
            if (sat.values[t].present) entry.types += (entry.types.empty() ? "" : " ") + obs.types[t];
        }
        if (c1 >= 0) entry.c1 = sat.values[size_t(c1)].value;
    }
    return written;
}

class ObsforgeEngineConversion : public ::testing::Test {
  protected:
    int Convert(RinexJobParams& params) { return ConvertLogToRinex(params, reporter_, control_); }
    int Convert(const std::string& log, const std::string& title = kTitle) {
        RinexJobParams params = MakeObsforgeJob(dir_, log, title);
        return Convert(params);
    }
    fs::path Output(const std::string& name) const { return dir_.Path() / name; }
    RinexTextObsFile ReadObs(const std::string& name = kObsName) const {
        RinexTextObsFile obs;
        std::string error;
        EXPECT_TRUE(ReadRinexObsFile(Output(name).string(), obs, &error)) << error;
        return obs;
    }
    std::vector<std::string> ObsLines() const { return SplitCrLf(ReadFileBytes(Output(kObsName))); }

    TempDirectory dir_;
    RecordingRinexReporter reporter_;
    RinexControl control_;
};

TEST_F(ObsforgeEngineConversion, WritesTheSixSystemsIntoOneMixedObservationFile) {
    ASSERT_EQ(Convert(SixSystemLog()), RINEX_RESULT_FILE_DONE);
    EXPECT_EQ(reporter_.Texts(RinexReport::kStatus), kPassStatuses);

    const std::vector<std::string> lines = ObsLines();
    EXPECT_EQ(HeaderLine(lines, "RINEX VERSION / TYPE").substr(0, 60),
              "     2.11           OBSERVATION DATA    M (MIXED)           ");
    EXPECT_EQ(HeaderLine(lines, "PGM / RUN BY / DATE").substr(0, 20), "RINEX Version 3.9.3 ");
    EXPECT_EQ(HeaderLine(lines, "# / TYPES OF OBSERV").substr(0, 42),
              "     6    C1    C2    L1    L2    P2    P1");

    // The "[PVT2B]" frame is the log's only position.
    RinexHeaderInfo site;
    site.latitude = kSite.latitude * std::numbers::pi / 180.0;
    site.longitude = kSite.longitude * std::numbers::pi / 180.0;
    site.height = kSite.height;
    MarkerPositionToEcef(site);
    EXPECT_EQ(HeaderLine(lines, "APPROX POSITION XYZ").substr(0, 42),
              FormatString("%14.4lf%14.4lf%14.4lf", site.x, site.y, site.z));

    const RinexTextObsFile obs = ReadObs();
    EXPECT_EQ(SatelliteLists(obs), (std::vector<std::string>{"G03R05S29E09J02", "G03R05S29C12J02",
                                                             "G03R05S29E09J02", "G03R05S29C12J02"}));

    // Each satellite with the types its system's signals fill, under its own number.
    const std::map<std::string, WrittenSatellite> form1 = WrittenSatellites(obs, obs.epochs[0]);
    const std::map<std::string, WrittenSatellite> form2 = WrittenSatellites(obs, obs.epochs[1]);
    struct Expected {
        const std::map<std::string, WrittenSatellite>* epoch;
        const char* id;
        const char* types;
        double c1;
    };
    const Expected expected[] = {
        {&form1, "G03", "C1 L1 L2 P2", 21e6}, {&form1, "R05", "C1 L1", 22e6},
        {&form1, "S29", "C1 L1", 24e6},       {&form1, "E09", "C1 L1 L2 P2 P1", 23e6},
        {&form1, "J02", "C1 C2 L1 L2", 26e6}, {&form2, "C12", "C1 C2 L1 L2 P2 P1", 25e6},
        {&form2, "J02", "C1 C2 L1 L2", 26e6}, {&form2, "G03", "C1 L1 L2 P2", 21e6},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        ASSERT_EQ(e.epoch->count(e.id), 1u);
        EXPECT_EQ(e.epoch->at(e.id).types, e.types);
        EXPECT_DOUBLE_EQ(e.epoch->at(e.id).c1, e.c1);
    }
}

TEST_F(ObsforgeEngineConversion, NavigationFilesHoldOnlyGpsAndGlonassEphemerides) {
    ASSERT_EQ(Convert(SixSystemLog()), RINEX_RESULT_FILE_DONE);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
        if (entry.path().extension() != ".log") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"site0360.10G", "site0360.10N", kObsName}));

    // One record each, starting with its satellite number.
    const std::vector<std::string> gps = SplitCrLf(ReadFileBytes(Output("site0360.10N")));
    const std::vector<std::string> glonass = SplitCrLf(ReadFileBytes(Output("site0360.10G")));
    const auto records = [](const std::vector<std::string>& lines, const std::string& start) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(records(gps, " 3 "), 1);
    EXPECT_EQ(gps.size(), 8u + 8u);  // header and one record of eight lines
    EXPECT_EQ(records(glonass, " 5 "), 1);
    EXPECT_EQ(glonass.size(), 6u + 4u);
}

TEST_F(ObsforgeEngineConversion, FileNamesTakeTheWholeInputNameAsTitle) {
    const struct {
        const char* title;
        const char* obsName;
    } cases[] = {{"ab.dat", "ab.d0360.10O"}, {"ab", "ab__0360.10O"}, {"station.log", "stat0360.10O"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(Convert(SixSystemLog(), c.title), RINEX_RESULT_FILE_DONE);
        EXPECT_TRUE(fs::is_regular_file(Output(c.obsName)));
    }
}

TEST_F(ObsforgeEngineConversion, EphemerisOnlyFiltersEverySystemButSbas) {
    const struct {
        std::string ephemerides;
        std::vector<std::string> lists;
    } cases[] = {
        {"", {"S29", "S29"}},
        {TypedEphemerisFrame(kEphemGalileo, 9) + TypedEphemerisFrame(kEphemQzss, 194),
         {"S29E09J02", "S29J02"}},
        {TypedEphemerisFrame(kEphemGps, 3) + TypedEphemerisFrame(kEphemGlonass, 5) +
             TypedEphemerisFrame(kEphemBeidou, 12),
         {"G03R05S29", "G03R05S29C12"}},
        {Ephemerides(), {"G03R05S29E09J02", "G03R05S29C12J02"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::string title = FormatString("eph%zu", i);  // four characters: no padding
        RinexJobParams params = MakeObsforgeJob(
            dir_, GpsAlmanacFrame(kTestWeek, 15) + cases[i].ephemerides + SixSystemEpochs(2), title);
        params.ephemerisOnly = true;
        ASSERT_EQ(Convert(params), RINEX_RESULT_FILE_DONE);
        EXPECT_EQ(SatelliteLists(ReadObs(title + "0360.10O")), cases[i].lists);
    }
}

TEST_F(ObsforgeEngineConversion, EpochsCountByGpsGalileoBeidouAndQzssButNotGlonassOrSbas) {
    const auto only = [](uint8_t byte, uint8_t form) {
        return std::vector<PackedSatellite>{Satellite(byte, {SignalWord(form, 0, 0)})};
    };
    std::string log = GpsAlmanacFrame(kTestWeek, 15);
    log += PackedMeasFrame(kTestWeek, EpochMs(0), kForm1, only(kGalileoByte, kForm1));
    log += PackedMeasFrame(kTestWeek, EpochMs(1), kForm2, only(kGlonassByte, kForm2));
    log += PackedMeasFrame(kTestWeek, EpochMs(2), kForm2, only(kBeidouByte, kForm2));
    log += PackedMeasFrame(kTestWeek, EpochMs(3), kForm2, only(kSbasByte, kForm2));
    log += PackedMeasFrame(kTestWeek, EpochMs(4), kForm2, only(kQzssByte, kForm2));
    ASSERT_EQ(Convert(log), RINEX_RESULT_FILE_DONE);
    EXPECT_EQ(EpochTimes(ObsLines()),
              (std::vector<std::string>{"10  2  5  0  0  0.0000000", "10  2  5  0  0  2.0000000",
                                        "10  2  5  0  0  4.0000000"}));
    EXPECT_EQ(SatelliteLists(ReadObs()), (std::vector<std::string>{"E09", "C12", "J02"}));
}

TEST_F(ObsforgeEngineConversion, ResultsWithoutFilesNameTheInputInTheirStatus) {
    const std::string glonassOnly =
        GpsAlmanacFrame(kTestWeek, 15) +
        PackedMeasFrame(kTestWeek, EpochMs(0), kForm2, {Satellite(kGlonassByte, {ExtWord(0, 0)})});
    const struct {
        const char* what;
        std::string log;
        int result;
        std::vector<std::string> statuses;
    } cases[] = {
        {"GLONASS only",
         glonassOnly,
         RINEX_RESULT_NO_OBSERVATIONS,
         {kPassStatuses[0], "NoObservations Found in (site.dat) - No valid files can be generated."}},
        // Searched to its end for a measurement frame, then read as a block log, which has none.
        {"no measurement frame",
         GpsAlmanacFrame(kTestWeek, 15) + Ephemerides(),
         RINEX_RESULT_NO_OBSERVATIONS,
         {"NoObservations Found in (site.dat) - No valid files can be generated."}},
        {"no leap seconds",
         SixSystemEpochs(2),
         RINEX_RESULT_NO_LEAP_SECONDS,
         {kPassStatuses[0], "Leap Second Not Found - No valid files can be generated."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRinexReporter reporter;
        RinexJobParams params = MakeObsforgeJob(dir_, c.log, kTitle);
        EXPECT_EQ(ConvertLogToRinex(params, reporter, control_), c.result);
        EXPECT_EQ(reporter.Texts(RinexReport::kStatus), c.statuses);
        EXPECT_FALSE(fs::exists(Output(kObsName)));
    }
}

TEST_F(ObsforgeEngineConversion, NavigationFileFailuresEndTheJobWithoutABox) {
    const struct {
        const char* blockedName;
        int result;
        std::vector<std::string> notices;
    } cases[] = {
        {"site0360.10N", RINEX_RESULT_NAV_FILE_ERROR, {}},
        {"site0360.10G",
         RINEX_RESULT_GLONASS_FILE_ERROR,
         {"Unable to open Glonass Output File file:" + (dir_.Path() / "site0360.10G").string() + "\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blockedName);
        fs::create_directory(Output(c.blockedName));
        RecordingRinexReporter reporter;
        RinexJobParams params = MakeObsforgeJob(dir_, SixSystemLog(), kTitle);
        EXPECT_EQ(ConvertLogToRinex(params, reporter, control_), c.result);
        EXPECT_EQ(reporter.Texts(RinexReport::kNotice), c.notices);
        // The observation file written before stays whole.
        const std::string obs = ReadFileBytes(Output(kObsName));
        ASSERT_GE(obs.size(), 2u);
        EXPECT_EQ(obs.substr(obs.size() - 2), "\r\n");
        fs::remove(Output(c.blockedName));
    }
}

TEST_F(ObsforgeEngineConversion, MeasurementFramesFarIntoTheLogStillMakeItAFramedLog) {
    // Stray bytes without a '[' push the first frame well past the first 40960 bytes.
    const std::string log = std::string(100000, 'x') + SixSystemLog();
    ASSERT_EQ(Convert(log), RINEX_RESULT_FILE_DONE);
    EXPECT_EQ(ReadObs().epochs.size(), 4u);

    // Tessaview's profile looks at the first 40960 bytes only.
    RinexJobParams tessaview = MakeJob(dir_, log, "tessa");
    EXPECT_EQ(Convert(tessaview), RINEX_RESULT_NO_OBSERVATIONS);
}

TEST_F(ObsforgeEngineConversion, SatelliteNumbersOfThreeDigitsAreReportedOnceAndLeftOut) {
    // Form-0 records carry the receiver's own numbers: QZSS 194 is J02, GPS 150 has no RINEX 2 id.
    std::string log = GpsAlmanacFrame(kTestWeek, 15);
    for (int i = 0; i < 3; ++i) log += MeasFrame(kTestWeek, EpochMs(i), GpsL1({5, 150, 194}));
    ASSERT_EQ(Convert(log), RINEX_RESULT_FILE_DONE);
    EXPECT_EQ(SatelliteLists(ReadObs()), (std::vector<std::string>{"G05J02", "G05J02", "G05J02"}));
    std::vector<std::string> statuses = kPassStatuses;
    statuses.insert(statuses.begin() + 1,
                    "Satellite G150 left out: RINEX 2 lists satellite numbers 1-99 only.");
    EXPECT_EQ(reporter_.Texts(RinexReport::kStatus), statuses);
}

TEST_F(ObsforgeEngineConversion, ListsEverySatelliteOfAnEpochBeyondFiftyFour) {
    std::vector<PackedSatellite> sats;
    for (uint8_t byte = 1; byte <= 61; ++byte)
        sats.push_back(Satellite(byte, {Form1Word(0, 0)}, 200000u + byte));
    const std::string log =
        GpsAlmanacFrame(kTestWeek, 15) + PackedMeasFrame(kTestWeek, EpochMs(0), kForm1, sats);
    ASSERT_EQ(Convert(log), RINEX_RESULT_FILE_DONE);
    const RinexTextObsFile obs = ReadObs();
    ASSERT_EQ(obs.epochs.size(), 1u);
    ASSERT_EQ(obs.epochs[0].satellites.size(), 61u);
    // GPS 1-37, then GLONASS slots 1-24, in order.
    const std::string list = SatelliteLists(obs)[0];
    EXPECT_EQ(list.substr(0, 6), "G01G02");
    EXPECT_EQ(list.substr(35 * 3, 9), "G36G37R01");
    EXPECT_EQ(list.substr(60 * 3), "R24");
    const std::vector<std::string> lines = ObsLines();
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.rfind(" 10  2  5", 0) == 0; });
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(first->substr(29, 3), " 61");
    // Twelve per line: the list takes six lines, continued after 32 blanks.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(first[i].substr(0, 33), std::string(32, ' ') + (i < 4 ? "G" : "R")) << i;
}

TEST_F(ObsforgeEngineConversion, Rinex210WritesNoC2ForAnySystem) {
    RinexJobParams params = MakeObsforgeJob(dir_, SixSystemLog(), kTitle);
    params.rinex211 = false;
    ASSERT_EQ(Convert(params), RINEX_RESULT_FILE_DONE);
    const std::vector<std::string> lines = ObsLines();
    EXPECT_EQ(HeaderLine(lines, "# / TYPES OF OBSERV").substr(0, 36), "     5    C1    L1    L2    P2    P1");
    const RinexTextObsFile obs = ReadObs();
    EXPECT_EQ(WrittenSatellites(obs, obs.epochs[1]).at("C12").types, "C1 L1 L2 P2 P1");
    EXPECT_EQ(WrittenSatellites(obs, obs.epochs[1]).at("J02").types, "C1 L1 L2");
}

}  // namespace
