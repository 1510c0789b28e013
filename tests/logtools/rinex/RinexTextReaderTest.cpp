#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "message/TextHelpers.h"
#include "tests/support/rinex/RinexTextReader.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/support/TempFile.h"

namespace {

std::string ObsHeader() {
    return RinexHeaderLine(FormatString("%9.2f%11s%-20s%-20s", 2.10, "", "OBSERVATION DATA", "M (MIXED)"),
                           "RINEX VERSION / TYPE") +
           RinexHeaderLine("SITE A", "MARKER NAME") +
           RinexHeaderLine(" -3976219.5082  3382372.5671  3652512.9849", "APPROX POSITION XYZ") +
           RinexHeaderLine("     6    C1    L1    L2    P2    P1    D1", "# / TYPES OF OBSERV") +
           RinexHeaderLine("    30.000", "INTERVAL") + RinexHeaderLine("", "END OF HEADER");
}

// Six values of one satellite: five on the first line, one on the second.
std::string SixValues(double base) {
    std::string text;
    for (int i = 0; i < 5; ++i) text += RinexValueField(base + i);
    return text + "\n" + RinexValueField(base + 5) + "\n";
}

std::string ObsFile() {
    std::string text = ObsHeader();
    std::vector<std::string> satellites;
    for (int prn = 1; prn <= 12; ++prn) satellites.push_back(FormatString("G%02d", prn));
    satellites.push_back("R05");
    text += RinexEpochLines(1999, 12, 31, 23, 59, 59.999, 0, satellites);
    for (int s = 0; s < 13; ++s) text += SixValues(20000000.0 + 1000.0 * s);
    // An event with two header lines, which is not an epoch.
    text += std::string(28, ' ') + "4  2\n";
    text += RinexHeaderLine("A COMMENT", "COMMENT") + RinexHeaderLine("SITE B", "MARKER NAME");
    text += RinexEpochLines(2005, 4, 2, 0, 0, 30.005, 1, {" 07"});
    text += kRinexBlankValue + RinexValueField(0.0) + RinexValueField(123456.789, '1', '7') + RinexValueField(20000001.5) +
            RinexValueField(20000002.25, ' ', '5') + "\n" + RinexValueField(-1234.567) + "\n";
    return text;
}

std::string D19(double value) {
    std::string text = FormatString("%19.12E", value);
    text[text.find('E')] = 'D';
    return text;
}

std::string NavRecordLines(int prn, double base) {
    std::string text = FormatString("%2d %02d%3d%3d%3d%3d%5.1f", prn, 5, 4, 2, 2, 0, 0.0) +
                       D19(3.9665959775e-4) + D19(-1.7053025658e-12) + D19(0.0) + "\n";
    for (int line = 0; line < 6; ++line) {
        text += "   ";
        for (int k = 0; k < 4; ++k) text += D19(-(base + line * 4 + k));
        text += "\n";
    }
    return text + "   " + D19(519576.0) + D19(4.0) + "\n";
}

std::string NavFile() {
    return RinexHeaderLine(FormatString("%9.2f%11s%-20s", 2.10, "", "N: GPS NAV DATA"),
                           "RINEX VERSION / TYPE") +
           RinexHeaderLine("    1.1180D-08  1.4900D-08 -5.9600D-08 -5.9600D-08", "ION ALPHA") +
           RinexHeaderLine("    8.8060D+04  1.6380D+04 -1.9660D+05 -1.3110D+05", "ION BETA") +
           RinexHeaderLine("   -2.793967723850D-09-5.329070518200D-15    61440     1061",
                           "DELTA-UTC: A0,A1,T,W") +
           RinexHeaderLine("    13", "LEAP SECONDS") + RinexHeaderLine("", "END OF HEADER") +
           NavRecordLines(1, 1.5) + NavRecordLines(32, 100.25);
}

void ExpectObsFileContents(const RinexTextObsFile& obs) {
    EXPECT_DOUBLE_EQ(obs.version, 2.10);
    EXPECT_EQ(obs.markerName, "SITE A");
    EXPECT_DOUBLE_EQ(obs.approxX, -3976219.5082);
    EXPECT_DOUBLE_EQ(obs.approxZ, 3652512.9849);
    EXPECT_DOUBLE_EQ(obs.interval, 30.0);
    EXPECT_EQ(obs.types, (std::vector<std::string>{"C1", "L1", "L2", "P2", "P1", "D1"}));
    EXPECT_EQ(obs.TypeIndex("P2"), 3);
    EXPECT_EQ(obs.TypeIndex("C2"), -1);
    ASSERT_EQ(obs.epochs.size(), 2u) << "the event is not an epoch";

    const RinexTextEpoch& first = obs.epochs[0];
    EXPECT_EQ(first.week, 1042);
    EXPECT_NEAR(first.seconds, 518399.999, 1e-9);
    ASSERT_EQ(first.satellites.size(), 13u);
    EXPECT_EQ(first.satellites[11].number, 12);
    EXPECT_EQ(first.satellites[12].system, 'R');
    EXPECT_EQ(first.satellites[12].number, 5);
    EXPECT_DOUBLE_EQ(first.satellites[12].values[5].value, 20012005.0) << "value on the continuation line";
    EXPECT_TRUE(first.satellites[3].values[0].present);

    const RinexTextEpoch& second = obs.epochs[1];
    EXPECT_EQ(second.week, 1316);
    EXPECT_NEAR(second.seconds, 518430.005, 1e-9);
    EXPECT_EQ(second.flag, 1);
    ASSERT_EQ(second.satellites.size(), 1u);
    const RinexTextSatellite& s = second.satellites[0];
    EXPECT_EQ(s.system, 'G') << "a blank system letter is GPS";
    EXPECT_EQ(s.number, 7);
    EXPECT_FALSE(s.values[0].present) << "blank";
    EXPECT_FALSE(s.values[1].present) << "0.0 marks a missing value";
    EXPECT_TRUE(s.values[2].present);
    EXPECT_DOUBLE_EQ(s.values[2].value, 123456.789);
    EXPECT_EQ(s.values[2].lossOfLock, 1);
    EXPECT_EQ(s.values[2].strength, 7);
    EXPECT_EQ(s.values[4].lossOfLock, 0);
    EXPECT_EQ(s.values[4].strength, 5);
    EXPECT_DOUBLE_EQ(s.values[5].value, -1234.567);
}

void ExpectNavFileContents(const RinexTextNavFile& nav) {
    ASSERT_TRUE(nav.hasIonosphere);
    EXPECT_DOUBLE_EQ(nav.alpha[0], 1.118e-8);
    EXPECT_DOUBLE_EQ(nav.alpha[3], -5.96e-8);
    EXPECT_DOUBLE_EQ(nav.beta[2], -1.966e5);
    ASSERT_TRUE(nav.hasUtc);
    EXPECT_DOUBLE_EQ(nav.utcA0, -2.793967723850e-9);
    EXPECT_DOUBLE_EQ(nav.utcA1, -5.329070518200e-15);
    EXPECT_EQ(nav.utcRefTime, 61440);
    EXPECT_EQ(nav.utcRefWeek, 1061);
    EXPECT_EQ(nav.leapSeconds, 13);
    ASSERT_EQ(nav.records.size(), 2u);

    const RinexTextNavRecord& r = nav.records[1];
    EXPECT_EQ(r.prn, 32);
    EXPECT_EQ(r.tocWeek, 1316);
    EXPECT_DOUBLE_EQ(r.tocSeconds, 6 * 86400.0 + 7200.0);
    EXPECT_DOUBLE_EQ(r.af0, 3.9665959775e-4);
    EXPECT_DOUBLE_EQ(r.af1, -1.7053025658e-12);
    // Values written edge to edge, in the order of the lines.
    const double expected[24] = {r.iode, r.crs,         r.deltaN,     r.m0,       r.cuc,    r.e,
                                 r.cus,  r.sqrtA,       r.toe,        r.cic,      r.omega0, r.cis,
                                 r.i0,   r.crc,         r.omega,      r.omegaDot, r.idot,   r.codesOnL2,
                                 r.week, r.l2PDataFlag, r.svAccuracy, r.svHealth, r.tgd,    r.iodc};
    for (int i = 0; i < 24; ++i) EXPECT_DOUBLE_EQ(expected[i], -(100.25 + i)) << "value " << i;
    EXPECT_DOUBLE_EQ(r.transmissionTime, 519576.0);
    EXPECT_DOUBLE_EQ(r.fitInterval, 4.0);
}

TEST(RinexTextReaderTest, ObservationFileWithContinuationLinesEventsAndFlags) {
    TempFile file(ObsFile());
    RinexTextObsFile obs;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(file.Path().string(), obs, &error)) << error;
    ExpectObsFileContents(obs);
}

TEST(RinexTextReaderTest, NavigationFileHeaderAndRecords) {
    TempFile file(NavFile());
    RinexTextNavFile nav;
    std::string error;
    ASSERT_TRUE(ReadRinexNavFile(file.Path().string(), nav, &error)) << error;
    ExpectNavFileContents(nav);
}

TEST(RinexTextReaderTest, NumbersAreReadInTheCLocale) {
    TempFile obsFile(ObsFile());
    TempFile navFile(NavFile());
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    RinexTextObsFile obs;
    RinexTextNavFile nav;
    std::string error;
    const bool obsRead = ReadRinexObsFile(obsFile.Path().string(), obs, &error);
    const bool navRead = ReadRinexNavFile(navFile.Path().string(), nav, &error);
    std::setlocale(LC_NUMERIC, "C");
    ASSERT_TRUE(obsRead && navRead) << error;
    ExpectObsFileContents(obs);
    ExpectNavFileContents(nav);
}

TEST(RinexTextReaderTest, DamagedFilesAreRefusedNamingTheLine) {
    struct Case {
        const char* name;
        std::string text;
        bool navigation;
        const char* message;
    };
    const std::string obs = ObsFile();
    const std::string nav = NavFile();
    const Case cases[] = {
        {"no end of header", ObsHeader().substr(0, ObsHeader().rfind(RinexHeaderLine("", "END OF HEADER"))),
         false, "no END OF HEADER"},
        {"bad value", obs.substr(0, obs.rfind(RinexValueField(-1234.567))) + "      12x4.567\n", false,
         "line 40: bad observation value"},
        {"record cut short", obs.substr(0, obs.rfind(RinexValueField(-1234.567))), false,
         "observation record cut short"},
        {"bad epoch line", ObsHeader() + " 05 13  4  0  0  0.0000000  0  1G01\n" + SixValues(1.0), false,
         "line 7: bad epoch line"},
        {"navigation record cut short", nav.substr(0, nav.rfind('\n', nav.size() - 2) + 1), true,
         "navigation record cut short"},
        {"observation file as navigation file", obs, true, "not a RINEX GPS navigation file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.text);
        std::string error;
        if (c.navigation) {
            RinexTextNavFile out;
            EXPECT_FALSE(ReadRinexNavFile(file.Path().string(), out, &error));
        } else {
            RinexTextObsFile out;
            EXPECT_FALSE(ReadRinexObsFile(file.Path().string(), out, &error));
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(file.Path().string()), std::string::npos) << error;
    }
}

TEST(RinexTextReaderTest, CalendarToGpsWeekAndSeconds) {
    struct Case {
        int year, month, day, hour, minute;
        double second;
        int week;
        double seconds;
    };
    const Case cases[] = {
        {1980, 1, 6, 0, 0, 0.0, 0, 0.0},           {1999, 8, 22, 0, 0, 0.0, 1024, 0.0},
        {2000, 2, 29, 12, 0, 0.0, 1051, 216000.0}, {2005, 4, 2, 0, 0, 30.005, 1316, 518430.005},
        {2010, 2, 5, 0, 0, 0.0, 1569, 432000.0},   {2019, 4, 7, 0, 0, 0.0, 2048, 0.0},
    };
    for (const Case& c : cases) {
        int week = -1;
        double seconds = -1.0;
        CalendarToGpsTime(c.year, c.month, c.day, c.hour, c.minute, c.second, week, seconds);
        EXPECT_EQ(week, c.week) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_NEAR(seconds, c.seconds, 1e-9) << c.year << "-" << c.month << "-" << c.day;
    }
}

}  // namespace
