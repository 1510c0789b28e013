// The settings as the shell's form reads them, strictly, and the keys of the output's version,
// country and compression, which both forms read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/BatchSettings.h"

namespace {

std::vector<std::string> RefusalsOf(const std::vector<std::string>& lines, RinexJobParams& job,
                                    BatchSettingsReading reading) {
    BatchSettings settings(job, reading);
    for (const std::string& line : lines) settings.ApplyLine(line);
    settings.Finish();
    return settings.Refusals();
}

struct StrictCase {
    std::string line;
    std::string refusal;  // empty: taken
};

class StrictReading : public ::testing::TestWithParam<StrictCase> {};

// Every mistake is told by its line; a refused value leaves its field as it was.
TEST_P(StrictReading, RefusesWhatIsNotOfItsKindOrOutOfRange) {
    const StrictCase& c = GetParam();
    RinexJobParams job;
    job.antennaHeight = 0.5;
    const std::vector<std::string> refusals = RefusalsOf({c.line}, job, BatchSettingsReading::kStrict);
    if (c.refusal.empty()) {
        EXPECT_TRUE(refusals.empty()) << c.line << ": " << (refusals.empty() ? "" : refusals[0]);
    } else {
        EXPECT_EQ(refusals, std::vector<std::string>{c.refusal}) << c.line;
        EXPECT_DOUBLE_EQ(job.antennaHeight, 0.5) << c.line;
    }
}

const std::string kLongName(61, 'm');
const std::string kLongAntenna(21, 'a');

INSTANTIATE_TEST_SUITE_P(
    Obsforge, StrictReading,
    ::testing::Values(
        StrictCase{"ANTENNAHEIGHT=abc", "Setting ANTENNAHEIGHT=abc refused: not a number."},
        StrictCase{"ANTENNAHEIGHT=1.5m", "Setting ANTENNAHEIGHT=1.5m refused: not a number."},
        StrictCase{"ANTENNAHEIGHT=", "Setting ANTENNAHEIGHT= refused: not a number."},
        StrictCase{"ANTENNAHEIGHT=nan", "Setting ANTENNAHEIGHT=nan refused: not a number."},
        StrictCase{"ANTENNAHEIGHT=0x1p0", "Setting ANTENNAHEIGHT=0x1p0 refused: not a number."},
        StrictCase{"ANTENNAHEIGHT=1000", "Setting ANTENNAHEIGHT=1000 refused: not between 0 and 999.999."},
        StrictCase{"ANTENNAHEIGHT=-0.001",
                   "Setting ANTENNAHEIGHT=-0.001 refused: not between 0 and 999.999."},
        StrictCase{"antennaheight= 999.999", ""},
        StrictCase{"HEIGHT=100000", "Setting HEIGHT=100000 refused: not between -9999.999 and 99999.999."},
        StrictCase{"HEIGHT=-9999.999", ""},
        StrictCase{"LATITUDEDEGREES=91", "Setting LATITUDEDEGREES=91 refused: not between -90 and 90."},
        StrictCase{"LATITUDEDEGREES=-90", ""},
        StrictCase{"LATITUDEDEGREES=45.5", "Setting LATITUDEDEGREES=45.5 refused: not a whole number."},
        StrictCase{"LATITUDEMINUTES=61", "Setting LATITUDEMINUTES=61 refused: not between 0 and 60."},
        StrictCase{"LATITUDESECONDS=-1", "Setting LATITUDESECONDS=-1 refused: not between 0 and 60."},
        StrictCase{"LONGITUDEDEGREES=-181",
                   "Setting LONGITUDEDEGREES=-181 refused: not between -180 and 180."},
        StrictCase{"LONGITUDEDEGREES=+180", ""},
        StrictCase{"LONGITUDESECONDS=60.5", "Setting LONGITUDESECONDS=60.5 refused: not between 0 and 60."},
        StrictCase{"PROCESSINTERVAL=-5", "Setting PROCESSINTERVAL=-5 refused: not between 0 and 2147483647."},
        StrictCase{"PROCESSINTERVAL=1000000",
                   "Setting PROCESSINTERVAL=1000000 refused: a RINEX header cannot hold the value."},
        StrictCase{"PROCESSINTERVAL=30s", "Setting PROCESSINTERVAL=30s refused: not a whole number."},
        StrictCase{"STARTTIMEWEEK=10000", "Setting STARTTIMEWEEK=10000 refused: not between 0 and 9999."},
        StrictCase{"STOPTIMEWEEK=2300.5", ""},
        StrictCase{"STOPTIMETOW=604801", "Setting STOPTIMETOW=604801 refused: not between 0 and 604800."},
        StrictCase{"OUTPUTDOPPLER=yes", "Setting OUTPUTDOPPLER=yes refused: a flag is T or F."},
        StrictCase{"OUTPUTDOPPLER=", "Setting OUTPUTDOPPLER= refused: a flag is T or F."},
        StrictCase{"OUTPUTDOPPLER=false", ""}, StrictCase{"GZIP=0", ""},
        StrictCase{"MARKERNAME=" + kLongName,
                   "Setting MARKERNAME=" + kLongName + " refused: longer than 60 characters."},
        StrictCase{"DEFINEDANTENNATYPE=" + kLongAntenna,
                   "Setting DEFINEDANTENNATYPE=" + kLongAntenna + " refused: longer than 20 characters."},
        StrictCase{"MARKERNAM=ROOF", "Setting line \"MARKERNAM=ROOF\" refused: it names no key."},
        StrictCase{"  # the roof antenna", ""}, StrictCase{" \t", ""}));

// The same lines read leniently, as the list form reads them, pass as they always have.
TEST(LenientReading, TakesWhatTheStrictReadingRefuses) {
    RinexJobParams job;
    job.antennaHeight = 0.5;
    const std::vector<std::string> refusals =
        RefusalsOf({"ANTENNAHEIGHT=abc", "MARKERNAM=ROOF", "OUTPUTDOPPLER=yes", "LATITUDEDEGREES=91",
                    "MARKERNAME=" + kLongName},
                   job, BatchSettingsReading::kLenient);
    EXPECT_TRUE(refusals.empty());
    EXPECT_DOUBLE_EQ(job.antennaHeight, 0.0);
    EXPECT_FALSE(job.doppler);
}

struct VersionCase {
    std::vector<std::string> lines;
    bool rinex211;
    bool rinex305;
    std::vector<std::string> refusals;
};

class VersionKeys : public ::testing::TestWithParam<VersionCase> {};

// RINEXVERSION= wins over OUTPUTV211= wherever it stands; a version that is none is refused in
// both readings and leaves OUTPUTV211= to decide.
TEST_P(VersionKeys, ChooseTheVersion) {
    const VersionCase& c = GetParam();
    for (const BatchSettingsReading reading :
         {BatchSettingsReading::kLenient, BatchSettingsReading::kStrict}) {
        RinexJobParams job;
        EXPECT_EQ(RefusalsOf(c.lines, job, reading), c.refusals) << c.lines.front();
        EXPECT_EQ(job.rinex211, c.rinex211) << c.lines.front();
        EXPECT_EQ(job.style.rinex305, c.rinex305) << c.lines.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Obsforge, VersionKeys,
    ::testing::Values(VersionCase{{"RINEXVERSION=3.05"}, false, true, {}},
                      VersionCase{{"OUTPUTV211=T", "RINEXVERSION=3.05"}, false, true, {}},
                      VersionCase{{"RINEXVERSION=3.05", "OUTPUTV211=T"}, false, true, {}},
                      VersionCase{{"RINEXVERSION=2.10", "OUTPUTV211=T"}, false, false, {}},
                      VersionCase{{"rinexversion= 2.11 ", "OUTPUTV211=F"}, true, false, {}},
                      VersionCase{{"RINEXVERSION=4", "OUTPUTV211=T"},
                                  true,
                                  false,
                                  {"Setting RINEXVERSION=4 refused: the version is 2.10, 2.11 or 3.05."}},
                      VersionCase{{"RINEXVERSION=3.5"},
                                  false,
                                  false,
                                  {"Setting RINEXVERSION=3.5 refused: the version is 2.10, 2.11 or 3.05."}}));

TEST(CountryKey, TakesThreeLettersInUpperCaseAndRefusesAnythingElse) {
    const struct {
        std::string value;
        std::string country;  // the job's afterwards
        bool refused;
    } cases[] = {{"deu", "DEU", false},
                 {" Che ", "CHE", false},
                 {"DE", "XXX", true},
                 {"DEUT", "XXX", true},
                 {"D3U", "XXX", true},
                 {"", "XXX", true},
                 {"\xC3\x84"
                  "B",
                  "XXX", true}};
    for (const auto& c : cases) {
        for (const BatchSettingsReading reading :
             {BatchSettingsReading::kLenient, BatchSettingsReading::kStrict}) {
            RinexJobParams job;
            const std::vector<std::string> refusals = RefusalsOf({"COUNTRY=" + c.value}, job, reading);
            EXPECT_EQ(job.style.country, c.country) << c.value;
            EXPECT_EQ(refusals.size(), c.refused ? 1u : 0u) << c.value;
            if (c.refused && !refusals.empty()) {
                EXPECT_EQ(refusals[0],
                          "Setting COUNTRY=" + c.value + " refused: a country code is three letters A-Z.");
            }
        }
    }
}

}  // namespace
