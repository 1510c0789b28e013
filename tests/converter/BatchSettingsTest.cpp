#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "converter/BatchSettings.h"
#include "tests/support/TempFile.h"

namespace {

using Kind = BatchSettingKind;

struct ExpectedKey {
    const char* key;
    BatchSettingKind kind;
};

TEST(BatchSettingKeys, AreTheKeysOfTheSettingsFileWithTheirKinds) {
    const std::vector<ExpectedKey> expected = {
        {"ANTENNAHEIGHT=", Kind::kReal},
        {"COUNTRY=", Kind::kText},
        {"DEFINEDANTENNATYPE=", Kind::kText},
        {"GZIP=", Kind::kFlag},
        {"HATANAKA=", Kind::kFlag},
        {"HEIGHT=", Kind::kReal},
        {"INPUTFILETITLE=", Kind::kText},
        {"LATITUDEDEGREES=", Kind::kInteger},
        {"LATITUDEMINUTES=", Kind::kInteger},
        {"LATITUDESECONDS=", Kind::kReal},
        {"LONGITUDEDEGREES=", Kind::kInteger},
        {"LONGITUDEMINUTES=", Kind::kInteger},
        {"LONGITUDESECONDS=", Kind::kReal},
        {"MARKERNAME=", Kind::kText},
        {"OUITPUTDIR=", Kind::kText},
        {"OUTPUTDIR=", Kind::kText},
        {"OUTPUTDOPPLER=", Kind::kFlag},
        {"OUTPUTV211=", Kind::kFlag},
        {"OUTPUTWITHEPHEMERIS=", Kind::kFlag},
        {"PROCESSINTERVAL=", Kind::kInteger},
        {"RECEIVERTIMEFRAME=", Kind::kFlag},
        {"RINEXVERSION=", Kind::kText},
        {"STARTTIMEWEEK=", Kind::kInteger},
        {"STARTTIMETOW=", Kind::kInteger},
        {"STOPTIMEWEEK=", Kind::kReal},
        {"STOPTIMETOW=", Kind::kInteger},
        {"USEDEFINEDANTENNATYPE=", Kind::kFlag},
        {"USEDFINEDANTENNATYPE=", Kind::kFlag},
        {"USEINPUTFILEASMARKERNAME=", Kind::kFlag},
        {"USEMARKERPOSITION=", Kind::kFlag},
        {"USEPROCESSINTERVAL=", Kind::kFlag},
        {"USESTARTTIME=", Kind::kFlag},
        {"USESTOPTIME=", Kind::kFlag},
    };
    const auto keys = BatchSettingKeys();
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(keys[i].key, expected[i].key);
        EXPECT_EQ(keys[i].kind, expected[i].kind) << expected[i].key;
    }
}

TEST(BatchSettingKeys, NoKeyIsTheBeginningOfAnother) {
    for (const BatchSettingKey& a : BatchSettingKeys()) {
        for (const BatchSettingKey& b : BatchSettingKeys()) {
            if (&a == &b) continue;
            EXPECT_NE(std::string(b.key).rfind(a.key, 0), 0u) << a.key << " begins " << b.key;
        }
    }
}

struct FlagCase {
    std::string value;
    bool isTrue;
};

class FlagValues : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagValues, FollowTheFlagRule) {
    EXPECT_EQ(BatchSettings::IsFlagTrue(GetParam().value), GetParam().isTrue);
}

INSTANTIATE_TEST_SUITE_P(Obsforge, FlagValues,
                         ::testing::Values(FlagCase{"T", true}, FlagCase{"tr", true}, FlagCase{"Tru", true},
                                           FlagCase{"TRUE", true}, FlagCase{"xdazehsj_dzjas_jijaa", true},
                                           FlagCase{"1", true}, FlagCase{"  true \t", true},
                                           FlagCase{"yes", false}, FlagCase{"", false}, FlagCase{"0", false},
                                           FlagCase{"F", false}, FlagCase{"TRUEX", false},
                                           FlagCase{"T R", false}, FlagCase{"11", false}));

struct ExtractCase {
    std::string line;
    std::string key;
    std::string value;
};

class ExtractValues : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractValues, GiveTheRestOfTheTrimmedLineAfterTheKey) {
    EXPECT_EQ(BatchSettings::ExtractSettingValue(GetParam().line, GetParam().key), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Obsforge, ExtractValues,
                         ::testing::Values(ExtractCase{"MARKERNAME=Site", "MARKERNAME=", "Site"},
                                           ExtractCase{"  markerName= abc \r", "MARKERNAME=", " abc"},
                                           ExtractCase{"MARKERNAME=", "MARKERNAME=", ""},
                                           ExtractCase{"MARKERNAME =x", "MARKERNAME=", ""},
                                           ExtractCase{"XMARKERNAME=x", "MARKERNAME=", ""},
                                           ExtractCase{"HEIGHT=5", "MARKERNAME=", ""}));

TEST(ParseSettingBool, AppliesTheFlagRuleToTheLinesValue) {
    EXPECT_TRUE(BatchSettings::ParseSettingBool("outputDoppler=tr", "OUTPUTDOPPLER="));
    EXPECT_FALSE(BatchSettings::ParseSettingBool("OUTPUTDOPPLER=yes", "OUTPUTDOPPLER="));
    EXPECT_FALSE(BatchSettings::ParseSettingBool("OUTPUTV211=T", "OUTPUTDOPPLER="));
}

// Applies the lines to the settings' job and finishes.
void ApplyLines(BatchSettings& settings, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) settings.ApplyLine(line);
    settings.Finish();
}

struct FlagKeyCase {
    const char* key;
    std::function<bool(const RinexJobParams&, const BatchSettings&)> read;
};

class FlagKeys : public ::testing::TestWithParam<FlagKeyCase> {};

TEST_P(FlagKeys, SetTheirFieldTrueOrFalse) {
    const FlagKeyCase& c = GetParam();
    const std::string key = c.key;
    // Each value is applied after the opposite one, so the line itself makes the change.
    const std::vector<FlagCase> values = {
        {"T", true}, {"yes", false}, {"tr", true}, {"", false}, {" 1 ", true}};
    for (const FlagCase& value : values) {
        RinexJobParams job;
        BatchSettings settings(job);
        ApplyLines(settings, {key + (value.isTrue ? "0" : "1"), key + value.value});
        EXPECT_EQ(c.read(job, settings), value.isTrue) << key << value.value;
    }
    // Keys are matched without regard to case.
    std::string lower = key;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    RinexJobParams job;
    BatchSettings settings(job);
    ApplyLines(settings, {key + "0", "  " + lower + "true  "});
    EXPECT_TRUE(c.read(job, settings)) << lower;
}

INSTANTIATE_TEST_SUITE_P(
    Obsforge, FlagKeys,
    ::testing::Values(
        FlagKeyCase{"OUTPUTDOPPLER=",
                    [](const RinexJobParams& j, const BatchSettings&) { return j.doppler; }},
        FlagKeyCase{"OUTPUTV211=", [](const RinexJobParams& j, const BatchSettings&) { return j.rinex211; }},
        FlagKeyCase{"OUTPUTWITHEPHEMERIS=",
                    [](const RinexJobParams& j, const BatchSettings&) { return j.ephemerisOnly; }},
        FlagKeyCase{"RECEIVERTIMEFRAME=",
                    [](const RinexJobParams& j, const BatchSettings&) { return j.receiverTimeFrame; }},
        FlagKeyCase{"USEDFINEDANTENNATYPE=",
                    [](const RinexJobParams& j, const BatchSettings&) { return j.useDefaultAntenna; }},
        FlagKeyCase{"USEDEFINEDANTENNATYPE=",
                    [](const RinexJobParams& j, const BatchSettings&) { return j.useDefaultAntenna; }},
        FlagKeyCase{"HATANAKA=",
                    [](const RinexJobParams& j, const BatchSettings&) { return j.style.hatanaka; }},
        FlagKeyCase{"GZIP=", [](const RinexJobParams& j, const BatchSettings&) { return j.style.gzip; }},
        FlagKeyCase{
            "USEINPUTFILEASMARKERNAME=",
            [](const RinexJobParams&, const BatchSettings& s) { return s.UseInputFileAsMarkerName(); }},
        FlagKeyCase{"USEMARKERPOSITION=",
                    [](const RinexJobParams& j, const BatchSettings&) { return j.markerPositionSet; }},
        FlagKeyCase{"USEPROCESSINTERVAL=",
                    [](const RinexJobParams& j, const BatchSettings&) { return j.intervalSet; }},
        FlagKeyCase{"USESTARTTIME=",
                    [](const RinexJobParams& j, const BatchSettings&) { return j.startSet; }},
        FlagKeyCase{"USESTOPTIME=", [](const RinexJobParams& j, const BatchSettings&) { return j.endSet; }}));

struct NumberCase {
    std::string line;
    double RinexJobParams::*field;
    double expected;
};

class RealKeys : public ::testing::TestWithParam<NumberCase> {};

// Read like atof; a value no header field can hold is refused and the field keeps its value.
TEST_P(RealKeys, ReadTheirValueLikeAtof) {
    RinexJobParams job;
    job.*GetParam().field = 77.0;
    BatchSettings settings(job);
    ApplyLines(settings, {GetParam().line});
    EXPECT_DOUBLE_EQ(job.*GetParam().field, GetParam().expected) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Obsforge, RealKeys,
    ::testing::Values(NumberCase{"ANTENNAHEIGHT=1.25", &RinexJobParams::antennaHeight, 1.25},
                      NumberCase{"antennaheight=  2.5m", &RinexJobParams::antennaHeight, 2.5},
                      NumberCase{"ANTENNAHEIGHT=", &RinexJobParams::antennaHeight, 0.0},
                      NumberCase{"HEIGHT=-12.75", &RinexJobParams::markerHeight, -12.75},
                      NumberCase{"HEIGHT=abc", &RinexJobParams::markerHeight, 0.0},
                      NumberCase{"HEIGHT=nan", &RinexJobParams::markerHeight, 77.0},
                      NumberCase{"HEIGHT=1e400", &RinexJobParams::markerHeight, 77.0},
                      NumberCase{"HEIGHT=1e300", &RinexJobParams::markerHeight, 77.0},
                      NumberCase{"HEIGHT=-1.5e8", &RinexJobParams::markerHeight, 77.0},
                      NumberCase{"HEIGHT=-99999999.5", &RinexJobParams::markerHeight, -99999999.5},
                      NumberCase{"ANTENNAHEIGHT=1e300", &RinexJobParams::antennaHeight, 77.0},
                      NumberCase{"ANTENNAHEIGHT=inf", &RinexJobParams::antennaHeight, 77.0},
                      NumberCase{"ANTENNAHEIGHT=99999999.5", &RinexJobParams::antennaHeight, 99999999.5},
                      NumberCase{"HEIGHTS=5", &RinexJobParams::markerHeight, 77.0}));

TEST(BatchSettings, ReadsTheIntervalAsAWholeNumberOfSeconds) {
    const std::vector<std::pair<std::string, uint32_t>> cases = {{"PROCESSINTERVAL=15.9", 15},
                                                                 {"PROCESSINTERVAL= 30s", 30},
                                                                 {"PROCESSINTERVAL=abc", 0},
                                                                 {"PROCESSINTERVAL=-5", 0},
                                                                 {"PROCESSINTERVAL=999999", 999999},
                                                                 // Too wide for the header: refused.
                                                                 {"PROCESSINTERVAL=1000000", 7},
                                                                 {"PROCESSINTERVAL=2147483647", 7},
                                                                 {"PROCESSINTERVAL=99999999999", 7}};
    for (const auto& [line, seconds] : cases) {
        RinexJobParams job;
        job.interval = 7;
        BatchSettings settings(job);
        ApplyLines(settings, {line});
        EXPECT_EQ(job.interval, seconds) << line;
    }
}

struct TextCase {
    std::string line;
    std::string RinexJobParams::*field;
    std::string expected;
};

class TextKeys : public ::testing::TestWithParam<TextCase> {};

// Text values in upper case; paths (the output folder, the input title) as written.
TEST_P(TextKeys, TakeTextInUpperCaseAndPathsAsWritten) {
    RinexJobParams job;
    job.*GetParam().field = "before";
    BatchSettings settings(job);
    ApplyLines(settings, {GetParam().line});
    EXPECT_EQ(job.*GetParam().field, GetParam().expected) << GetParam().line;
}

const std::string k60(60, 'm');
const std::string k60Upper(60, 'M');
const std::string k20(20, 'a');
const std::string k20Upper(20, 'A');

INSTANTIATE_TEST_SUITE_P(
    Obsforge, TextKeys,
    ::testing::Values(TextCase{"MARKERNAME= abc ", &RinexJobParams::markerName, " ABC"},
                      TextCase{"markername=Site North", &RinexJobParams::markerName, "SITE NORTH"},
                      TextCase{"MARKERNAME=" + k60, &RinexJobParams::markerName, k60Upper},
                      TextCase{"MARKERNAME=" + k60 + "x", &RinexJobParams::markerName, "before"},
                      TextCase{"MARKERNAME=", &RinexJobParams::markerName, ""},
                      TextCase{"DEFINEDANTENNATYPE=Trm41249.00", &RinexJobParams::antennaType, "TRM41249.00"},
                      TextCase{"DEFINEDANTENNATYPE=" + k20, &RinexJobParams::antennaType, k20Upper},
                      TextCase{"DEFINEDANTENNATYPE=" + k20 + "a", &RinexJobParams::antennaType, "before"},
                      TextCase{"InputFileTitle=Site.Dat", &RinexJobParams::inputTitle, "Site.Dat"},
                      TextCase{"OuitputDir=/data/Rinex Out", &RinexJobParams::outputDirectory,
                               "/data/Rinex Out/"},
                      TextCase{"OUITPUTDIR=/data/Out/", &RinexJobParams::outputDirectory, "/data/Out/"},
                      TextCase{"OUITPUTDIR=", &RinexJobParams::outputDirectory, "before"},
                      TextCase{"OUTPUTDIR=/data/Out", &RinexJobParams::outputDirectory, "/data/Out/"},
                      TextCase{"OutputDir=", &RinexJobParams::outputDirectory, "before"}));

TEST(BatchSettings, EachRefusedValueIsToldByItsKey) {
    RinexJobParams job;
    BatchSettings settings(job);
    ApplyLines(settings, {"ANTENNAHEIGHT=1e300", "height=1e300", "USEMARKERPOSITION=T", "HEIGHT=12",
                          "PROCESSINTERVAL=2147483647", "MARKERNAME=ok"});
    const std::vector<std::string> expected = {
        "Setting ANTENNAHEIGHT=1e300 refused: a RINEX header cannot hold the value.",
        "Setting HEIGHT=1e300 refused: a RINEX header cannot hold the value.",
        "Setting PROCESSINTERVAL=2147483647 refused: a RINEX header cannot hold the value."};
    EXPECT_EQ(settings.Refusals(), expected);
    EXPECT_DOUBLE_EQ(job.markerHeight, 12.0);  // a later good line is taken
}

TEST(BatchSettings, TheLastLineOfAKeyWins) {
    RinexJobParams job;
    BatchSettings settings(job);
    ApplyLines(settings, {"MARKERNAME=first", "ANTENNAHEIGHT=1", "MARKERNAME=second", "ANTENNAHEIGHT=2"});
    EXPECT_EQ(job.markerName, "SECOND");
    EXPECT_DOUBLE_EQ(job.antennaHeight, 2.0);
}

struct PositionCase {
    std::vector<std::string> lines;
    double latitude;
    double longitude;
};

class PackedPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PackedPosition, IsDegreesMinutesSecondsWithTheSignOfTheDegrees) {
    RinexJobParams job;
    job.markerLatitude = 1.0;
    job.markerLongitude = 1.0;
    BatchSettings settings(job);
    ApplyLines(settings, GetParam().lines);
    EXPECT_DOUBLE_EQ(job.markerLatitude, GetParam().latitude);
    EXPECT_DOUBLE_EQ(job.markerLongitude, GetParam().longitude);
    EXPECT_EQ(std::signbit(job.markerLatitude), std::signbit(GetParam().latitude));
    EXPECT_EQ(std::signbit(job.markerLongitude), std::signbit(GetParam().longitude));
}

INSTANTIATE_TEST_SUITE_P(
    Obsforge, PackedPosition,
    ::testing::Values(PositionCase{{"LATITUDEDEGREES=-33", "LATITUDEMINUTES=52", "LATITUDESECONDS=4.5",
                                    "LONGITUDEDEGREES=151", "LONGITUDEMINUTES=12", "LONGITUDESECONDS=30.25"},
                                   -335204.5,
                                   1511230.25},
                      PositionCase{{"LATITUDEDEGREES=-0", "LATITUDEMINUTES=30", "LATITUDESECONDS=0",
                                    "LONGITUDEDEGREES= -0", "LONGITUDEMINUTES=5"},
                                   -3000.0,
                                   -500.0},
                      PositionCase{{"LATITUDEDEGREES=0", "LATITUDEMINUTES=30", "LONGITUDEDEGREES=-122",
                                    "LONGITUDEMINUTES=-5", "LONGITUDESECONDS=-1.5"},
                                   3000.0,
                                   -1220501.5},
                      PositionCase{{"LATITUDEDEGREES=45"}, 450000.0, 0.0},
                      PositionCase{{"LATITUDEDEGREES=-abc", "LATITUDEMINUTES=1"}, 100.0, 0.0},
                      PositionCase{{}, 0.0, 0.0}));

TEST(BatchSettings, PositionKeysDoNotSwitchThePositionOn) {
    RinexJobParams job;
    BatchSettings settings(job);
    ApplyLines(settings, {"LATITUDEDEGREES=10", "HEIGHT=5"});
    EXPECT_FALSE(job.markerPositionSet);
    ApplyLines(settings, {"USEMARKERPOSITION=T"});
    EXPECT_TRUE(job.markerPositionSet);
    EXPECT_DOUBLE_EQ(job.markerLatitude, 100000.0);
    EXPECT_DOUBLE_EQ(job.markerHeight, 5.0);
}

TEST(BatchSettings, StartAndStopTimesAreReadFromSeparateLines) {
    RinexJobParams job;
    BatchSettings settings(job);
    ApplyLines(settings, {"USESTARTTIME=T", "STARTTIMEWEEK=1600", "STARTTIMETOW=345600", "USESTOPTIME=1",
                          "stoptimeweek=1601", "STOPTIMETOW=1"});
    EXPECT_TRUE(job.startSet);
    EXPECT_NEAR(job.start, 1600.3456, 1e-9);
    EXPECT_TRUE(job.endSet);
    EXPECT_NEAR(job.end, 1601.000001, 1e-9);
}

TEST(BatchSettings, TimesNotGivenKeepTheirValuesAndAMissingPartCountsAsZero) {
    RinexJobParams job;
    job.start = 1500.5;
    job.end = 1500.75;
    BatchSettings settings(job);
    ApplyLines(settings, {"STOPTIMETOW=120"});
    EXPECT_DOUBLE_EQ(job.start, 1500.5);
    EXPECT_NEAR(job.end, 0.000120, 1e-12);
}

TEST(BatchSettings, ReadsAFileWithCrLfLines) {
    TempFile file(
        "markerName=Site A\r\n"
        "OUTPUTV211=F\r\n"
        "\r\n"
        "not a setting\r\n"
        "USESTARTTIME=T\r\n"
        "STARTTIMEWEEK=1569\r\n"
        "LATITUDEDEGREES=-33\r\n"
        "LATITUDEMINUTES=52\r\n"
        "LATITUDESECONDS=4.5\r\n"
        "DEFINEDANTENNATYPE=ANT1\r\n"
        "USEDFINEDANTENNATYPE=F");
    RinexJobParams job;
    BatchSettings settings(job);
    ASSERT_TRUE(settings.ReadFile(file.Path().string()));
    EXPECT_EQ(job.markerName, "SITE A");
    EXPECT_FALSE(job.rinex211);
    EXPECT_TRUE(job.startSet);
    EXPECT_DOUBLE_EQ(job.start, 1569.0);
    EXPECT_DOUBLE_EQ(job.markerLatitude, -335204.5);
    EXPECT_EQ(job.antennaType, "ANT1");
    EXPECT_FALSE(job.useDefaultAntenna);
}

TEST(BatchSettings, AFileThatCannotBeReadLeavesTheJobAsItWas) {
    RinexJobParams job;
    job.markerLatitude = 123.0;
    job.markerName = "kept";
    BatchSettings settings(job);
    EXPECT_FALSE(settings.ReadFile("/nonexistent/settings.txt"));
    EXPECT_DOUBLE_EQ(job.markerLatitude, 123.0);
    EXPECT_EQ(job.markerName, "kept");
}

}  // namespace
