#include <gtest/gtest.h>

#include <string>

#include "logtools/rinex/RinexLongName.h"
#include "logtools/rinex/RinexFileName.h"
#include "logtools/rinex/RinexOutputPath.h"
#include "logtools/rinex/RinexTime.h"

namespace {

struct DurationCase {
    double seconds;
    const char* field;
};

TEST(RinexPeriodField, NamesTheNominalSpanInTheLargestWholeUnit) {
    const DurationCase cases[] = {
        {86400, "01D"},
        {3600, "01H"},
        {900, "15M"},
        {5400, "90M"},
        {6 * 3600, "06H"},
        {2 * 86400, "02D"},
        {365 * 86400, "01Y"},
        // Rounded up to the smallest unit that fits two digits, then named in the largest unit
        // that holds it whole.
        {85800, "01D"},
        {3599.5, "01H"},
        {25 * 3600, "25H"},
        {25 * 3600 + 1, "26H"},
        {150 * 60 + 30, "03H"},
        {30, "01M"},
        {1, "01M"},
        {100 * 86400, "01Y"},
        // No span.
        {0, "00U"},
        {-5, "00U"},
    };
    for (const DurationCase& c : cases) EXPECT_EQ(RinexPeriodField(c.seconds), c.field) << c.seconds;
}

TEST(RinexFrequencyField, NamesTheIntervalAsTheIgsFrequencies) {
    const DurationCase cases[] = {
        {1, "01S"},    {30, "30S"},   {15, "15S"},     {60, "01M"},  {90, "90S"},  {300, "05M"},
        {150, "03M"},  {3600, "01H"}, {86400, "01D"},  {0.5, "02Z"}, {0.2, "05Z"}, {0.1, "10Z"},
        {0.05, "20Z"}, {0.01, "01C"}, {0.9995, "01S"}, {0, "00U"},
    };
    for (const DurationCase& c : cases) EXPECT_EQ(RinexFrequencyField(c.seconds), c.field) << c.seconds;
}

TEST(RinexLongNameSite, TakesTheMarkerElseTheLogNameInUpperCaseWithUnsafeCharactersReplaced) {
    EXPECT_EQ(RinexLongNameSite("wtzr marker", "log"), "WTZR");
    EXPECT_EQ(RinexLongNameSite("", "site.dat"), "SITE");
    EXPECT_EQ(RinexLongNameSite("    ", "ab.c"), "AB_C");
    EXPECT_EQ(RinexLongNameSite("", "x"), "X___");
    EXPECT_EQ(RinexLongNameSite("k/\xe9z", "log"), "K__Z");
}

TEST(RinexLongNameCountry, IsThreeUpperCaseCharactersWithXxxForNone) {
    EXPECT_EQ(RinexLongNameCountry("deu"), "DEU");
    EXPECT_EQ(RinexLongNameCountry(""), "XXX");
    EXPECT_EQ(RinexLongNameCountry("CH"), "CHX");
    EXPECT_EQ(RinexLongNameCountry("a-bcd"), "A_B");
}

RinexHeaderInfo HourHeader() {
    RinexHeaderInfo header;
    header.markerName = "wtzr";
    // GPS week 2345 day 2 (Tuesday 17 December 2024) from 10:15:00 to 11:14:59 at 1 s.
    header.firstObs.week = 2345;
    header.firstObs.seconds = 2 * 86400 + 10 * 3600 + 15 * 60;
    header.lastObs.week = 2345;
    header.lastObs.seconds = header.firstObs.seconds + 3599;
    RinexGpsToCalendar(header.firstObs.week, header.firstObs.seconds, header.firstObs.calendar);
    header.interval = 1;
    header.intervalKnown = true;
    return header;
}

RinexJobParams Rinex305Job() {
    RinexJobParams params;
    params.outputDirectory = "/out/";
    params.inputTitle = "field.log";
    params.style.rinex305 = true;
    params.style.country = "deu";
    return params;
}

TEST(MakeRinexOutputPath, GivesTheLongNamesOfRinex305) {
    const RinexHeaderInfo header = HourHeader();
    RinexJobParams params = Rinex305Job();
    EXPECT_EQ(MakeRinexOutputPath(params, kRinexObsFile, header),
              "/out/WTZR00DEU_R_20243521015_01H_01S_MO.rnx");
    EXPECT_EQ(MakeRinexOutputPath(params, kRinexMixedNavFile, header),
              "/out/WTZR00DEU_R_20243521015_01H_MN.rnx");
    params.style.hatanaka = true;
    params.style.gzip = true;
    EXPECT_EQ(MakeRinexOutputPath(params, kRinexObsFile, header),
              "/out/WTZR00DEU_R_20243521015_01H_01S_MO.crx.gz");
    EXPECT_EQ(MakeRinexOutputPath(params, kRinexMixedNavFile, header),
              "/out/WTZR00DEU_R_20243521015_01H_MN.rnx.gz");
}

TEST(MakeRinexOutputPath, GivesTheShortNamesWhenAskedAndForRinex2) {
    const RinexHeaderInfo header = HourHeader();
    RinexJobParams params = Rinex305Job();
    params.style.shortNames = true;
    EXPECT_EQ(MakeRinexOutputPath(params, kRinexObsFile, header), "/out/fiel3520.24O");
    EXPECT_EQ(MakeRinexOutputPath(params, kRinexMixedNavFile, header), "/out/fiel3520.24P");
    params.style.hatanaka = true;
    params.style.gzip = true;
    EXPECT_EQ(MakeRinexOutputPath(params, kRinexObsFile, header), "/out/fiel3520.24D.gz");
    EXPECT_EQ(MakeRinexOutputPath(params, kRinexMixedNavFile, header), "/out/fiel3520.24P.gz");

    RinexJobParams rinex2;
    rinex2.outputDirectory = "/out/";
    rinex2.inputTitle = "field";
    rinex2.rinex211 = true;
    EXPECT_EQ(MakeRinexOutputPath(rinex2, kRinexObsFile, header), "/out/fiel3520.24O");
    EXPECT_EQ(MakeRinexOutputPath(rinex2, kRinexGpsNavFile, header), "/out/fiel3520.24N");
    EXPECT_EQ(MakeRinexOutputPath(rinex2, kRinexGlonassNavFile, header), "/out/fiel3520.24G");
}

TEST(MakeRinexOutputPath, TakesTheSiteFromTheLogWithoutAMarkerAndTheSpanFromTheData) {
    RinexHeaderInfo header = HourHeader();
    header.markerName.clear();
    // A whole day at 30 s: 00:00:00 to 23:59:30.
    header.firstObs.seconds = 3 * 86400;
    header.lastObs.seconds = 3 * 86400 + 86400 - 30;
    RinexGpsToCalendar(header.firstObs.week, header.firstObs.seconds, header.firstObs.calendar);
    header.interval = 30;
    RinexJobParams params = Rinex305Job();
    params.style.country.clear();
    EXPECT_EQ(MakeRinexOutputPath(params, kRinexObsFile, header),
              "/out/FIEL00XXX_R_20243530000_01D_30S_MO.rnx");
}

TEST(MakeRinexOutputPath, NamesAnHourWhoseEpochsSitMillisecondsOffTheSecond) {
    RinexHeaderInfo header = HourHeader();
    // 120 epochs at 30 s, the receiver's time 5 ms late from the second epoch on.
    header.interval = 30;
    header.lastObs = header.firstObs;
    header.lastObs.seconds += 3600 - 30 + 0.005;
    EXPECT_EQ(MakeRinexOutputPath(Rinex305Job(), kRinexMixedNavFile, header),
              "/out/WTZR00DEU_R_20243521015_01H_MN.rnx");
    header.lastObs.seconds -= 0.010;
    EXPECT_EQ(MakeRinexOutputPath(Rinex305Job(), kRinexMixedNavFile, header),
              "/out/WTZR00DEU_R_20243521015_01H_MN.rnx");
}

}  // namespace
