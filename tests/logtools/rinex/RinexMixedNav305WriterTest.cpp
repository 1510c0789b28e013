#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "logtools/rinex/RinexMixedNav305Writer.h"
#include "tests/logtools/rinex/BroadcastPrn1.h"
#include "tests/support/ScratchOutput.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

constexpr size_t kFieldWidth = 19;

RinexHeaderInfo NavHeader() {
    RinexHeaderInfo header;
    header.program = "RINEX Version 3.9.1";
    header.runBy = "KORVEX Technology";
    header.date = "04/02/05 12:00:00  ";
    header.leapSeconds = 13;
    return header;
}

std::string Header(const RinexHeaderInfo& header) {
    ScratchOutput file;
    RinexMixedNav305Writer writer;
    EXPECT_TRUE(writer.WriteHeader(file.File(), header));
    return file.Contents();
}

std::string Record(const RinexNavRecord& record, const RinexHeaderInfo& header = NavHeader()) {
    ScratchOutput file;
    RinexMixedNav305Writer writer;
    EXPECT_TRUE(writer.WriteRecord(file.File(), record, header));
    return file.Contents();
}

// The values of a record's lines: three after the epoch on the first line, then four per line
// after four blanks. A blank field is NaN.
std::vector<double> RecordValues(const std::vector<std::string>& lines) {
    std::vector<double> values;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t first = i == 0 ? 23 : 4;
        const int count = i == 0 ? 3 : 4;
        for (int f = 0; f < count; ++f) {
            const size_t at = first + f * kFieldWidth;
            std::string field = at < lines[i].size() ? lines[i].substr(at, kFieldWidth) : std::string();
            if (field.find_first_not_of(' ') == std::string::npos) {
                values.push_back(std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            EXPECT_EQ(field.size(), kFieldWidth) << lines[i];
            const size_t d = field.find('D');
            EXPECT_NE(d, std::string::npos) << field;
            if (d != std::string::npos) field[d] = 'E';
            values.push_back(std::strtod(field.c_str(), nullptr));
        }
    }
    return values;
}

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        if (std::isnan(want[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << "field " << i;
            continue;
        }
        // Thirteen significant digits.
        EXPECT_NEAR(got[i], want[i], std::fabs(want[i]) * 5e-13) << "field " << i;
    }
}

std::vector<std::string> LinesOf(const std::string& text) {
    EXPECT_TRUE(!text.empty() && text.back() == '\n' && text.find('\r') == std::string::npos)
        << "lines end with LF alone";
    const std::vector<std::string> lines = SplitLf(text);
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
    return lines;
}

TEST(RinexMixedNav305Writer, HeaderCarriesIonosphereTimeCorrectionsAndLeapSeconds) {
    RinexHeaderInfo header = NavHeader();
    header.ionoUtcKnown = true;
    const double alpha[4] = {1.118e-8, 1.49e-8, -5.96e-8, -5.96e-8};
    const double beta[4] = {8.806e4, 1.638e4, -1.966e5, -1.311e5};
    for (int i = 0; i < 4; ++i) {
        header.ionAlpha[i] = alpha[i];
        header.ionBeta[i] = beta[i];
    }
    header.utcA0 = -2.7939677238e-09;
    header.utcA1 = -5.329070518e-15;
    header.utcRefTime = 61440;
    header.utcRefWeek = 1317;
    header.leapChangeKnown = true;
    header.leapSecondsAfterChange = 14;
    header.leapChangeWeek = 1355;
    header.leapChangeDay = 7;
    header.glonassTimeKnown = true;
    header.glonassTauC = 1.5e-8;
    header.glonassTauGps = -2.5e-7;
    // Day 1 of the four years from 2004: Moscow midnight of 1 January 2004 is 21:00 UTC on
    // 31 December 2003, GPS week 1251 Wednesday, 13 leap seconds later in GPS time.
    header.glonassFourYears = 3;
    header.glonassDayNumber = 1;

    const std::vector<std::string> lines = LinesOf(Header(header));
    const std::vector<std::string> want = {
        "     3.05           N: GNSS NAV DATA    M: MIXED            RINEX VERSION / TYPE",
        "RINEX Version 3.9.1 KORVEX Technology   20050402 120000 LCL PGM / RUN BY / DATE ",
        "GPSA   1.1180D-08  1.4900D-08 -5.9600D-08 -5.9600D-08       IONOSPHERIC CORR    ",
        "GPSB   8.8060D+04  1.6380D+04 -1.9660D+05 -1.3110D+05       IONOSPHERIC CORR    ",
        "GPUT -2.7939677238D-09-5.329070518D-15  61440 1317          TIME SYSTEM CORR    ",
        "GLUT  1.5000000000D-08 0.000000000D+00 334813 1251          TIME SYSTEM CORR    ",
        "GLGP -2.5000000000D-07 0.000000000D+00 334813 1251          TIME SYSTEM CORR    ",
        "    13    14  1355     7                                    LEAP SECONDS        ",
        "                                                            END OF HEADER       ",
    };
    EXPECT_EQ(lines, want);
}

TEST(RinexMixedNav305Writer, HeaderWithoutAlmanacsHasOnlyTheLeapSecondsKnown) {
    const std::vector<std::string> lines = LinesOf(Header(NavHeader()));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "    13                                                      LEAP SECONDS        ");
    EXPECT_EQ(HeaderLine(lines, "IONOSPHERIC CORR"), "");
    EXPECT_EQ(HeaderLine(lines, "TIME SYSTEM CORR"), "");
}

TEST(RinexMixedNav305Writer, GpsRecordHoldsEveryTermInEightLines) {
    const GpsEphemerisRecord r = BroadcastPrn1Record();
    const std::vector<std::string> lines = LinesOf(Record({SatelliteKey{1, kRinexGps}, &r, nullptr}));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].substr(0, 23), "G01 2005 04 02 02 00 00");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fit flag 0: four hours.
    ExpectValues(RecordValues(lines), {r.af0,
                                       r.af1,
                                       r.af2,
                                       double(r.iode),
                                       r.crs,
                                       r.deltaN,
                                       r.m0,
                                       r.cuc,
                                       r.e,
                                       r.cus,
                                       r.sqrtA,
                                       r.toe,
                                       r.cic,
                                       r.omega0,
                                       r.cis,
                                       r.i0,
                                       r.crc,
                                       r.omega,
                                       r.omegaDot,
                                       r.idot,
                                       double(r.codesOnL2),
                                       double(r.week),
                                       double(r.l2PDataFlag),
                                       r.svAccuracy,
                                       double(r.svHealth),
                                       r.tgd,
                                       double(r.iodc),
                                       r.transmissionTime,
                                       4.0,
                                       nan,
                                       nan});
}

TEST(RinexMixedNav305Writer, GpsFitIntervalFollowsTheFlagAndIodc) {
    struct Case {
        int flag, iodc;
        double hours;
    };
    const Case cases[] = {{0, 300, 4},  {1, 300, 6},  {1, 240, 8},  {1, 250, 14},
                          {1, 496, 14}, {1, 500, 26}, {1, 1022, 26}};
    for (const Case& c : cases) {
        GpsEphemerisRecord r = BroadcastPrn1Record();
        r.fitIntervalFlag = c.flag;
        r.iodc = c.iodc;
        const std::vector<double> values =
            RecordValues(LinesOf(Record({SatelliteKey{1, kRinexGps}, &r, nullptr})));
        ASSERT_EQ(values.size(), 31u);
        EXPECT_EQ(values[28], c.hours) << c.flag << " " << c.iodc;
    }
}

TEST(RinexMixedNav305Writer, QzssRecordIsListedAsJWithItsFitFlag) {
    GpsEphemerisRecord r = BroadcastPrn1Record();
    r.fitIntervalFlag = 1;
    const std::vector<std::string> lines = LinesOf(Record({SatelliteKey{2, kRinexQzss}, &r, nullptr}));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].substr(0, 4), "J02 ");
    EXPECT_EQ(RecordValues(lines)[28], 1.0);
}

// Slot 3 of the test data with the fields only the 3.05 record shows.
GlnEphemerisRecord Slot3() {
    GlnEphemerisRecord r = BroadcastSlot3Record();
    r.En = 2;
    r.Bn = 4;  // high bit: unhealthy
    r.ln = 1;
    r.H = -3;
    r.M = 1;
    r.P = 3;
    r.P1 = 45;
    r.P2 = 1;
    r.P3 = 1;
    r.P4 = 0;
    r.delta_tau = -2.79396772385e-09;
    r.Ft = 2.5f;
    return r;
}

TEST(RinexMixedNav305Writer, GlonassRecordHoldsTheOrbitAndTheStatusLine) {
    const GlnEphemerisRecord r = Slot3();
    RinexHeaderInfo header = NavHeader();
    header.glonassFrequency[3] = 5;  // the ephemeris' own channel wins
    const std::vector<std::string> lines =
        LinesOf(Record({SatelliteKey{3, kRinexGlonass}, nullptr, &r}, header));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 23), "R03 2009 04 01 00 15 00");
    const double km = 0.001;
    // Status: P 3, P1 2 (45 minutes), P2, P3, P4 0, M 1: 3 + 8 + 16 + 32 + 128.
    ExpectValues(RecordValues(lines),
                 {-r.tau, r.gama, 259200.0, r.px * km, r.vx * km, r.ax * km, 1.0, r.py * km, r.vy * km,
                  r.ay * km, -3.0, r.pz * km, r.vz * km, r.az * km, 2.0, 187.0, r.delta_tau, 2.0, 1.0});
}

TEST(RinexMixedNav305Writer, FirstGenerationGlonassHasNoGroupDelayOrAccuracyIndex) {
    GlnEphemerisRecord r = Slot3();
    r.M = 0;
    r.H = 40;  // out of range: the almanac's channel
    RinexHeaderInfo header = NavHeader();
    header.glonassFrequency[3] = 5;
    const std::vector<double> values =
        RecordValues(LinesOf(Record({SatelliteKey{3, kRinexGlonass}, nullptr, &r}, header)));
    ASSERT_EQ(values.size(), 19u);
    EXPECT_EQ(values[10], 5.0);
    EXPECT_EQ(values[16], 0.999999999999e9);
    EXPECT_EQ(values[17], 15.0);
}

TEST(RinexMixedNav305Writer, LeavesOutRecordsItCannotWrite) {
    GpsEphemerisRecord r = BroadcastPrn1Record();
    EXPECT_EQ(Record({SatelliteKey{120, kRinexSbas}, &r, nullptr}), "");
    EXPECT_EQ(Record({SatelliteKey{9, kRinexGalileo}, &r, nullptr}), "");
    EXPECT_EQ(Record({SatelliteKey{0, kRinexGps}, &r, nullptr}), "");
    r.crs = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Record({SatelliteKey{1, kRinexGps}, &r, nullptr}), "");
    r = BroadcastPrn1Record();
    r.e = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Record({SatelliteKey{1, kRinexGps}, &r, nullptr}), "");
    // Too small for a two-digit exponent: zero.
    r = BroadcastPrn1Record();
    r.af2 = 1e-120;
    EXPECT_EQ(RecordValues(LinesOf(Record({SatelliteKey{1, kRinexGps}, &r, nullptr})))[2], 0.0);
}

TEST(RinexMixedNav305Writer, ReportsAStreamThatRefusesBytes) {
    FILE* readOnly = std::fopen("/dev/null", "rb");
    ASSERT_NE(readOnly, nullptr);
    RinexMixedNav305Writer writer;
    const GpsEphemerisRecord r = BroadcastPrn1Record();
    EXPECT_FALSE(writer.WriteHeader(readOnly, NavHeader()));
    EXPECT_FALSE(writer.WriteRecord(readOnly, {SatelliteKey{1, kRinexGps}, &r, nullptr}, NavHeader()));
    std::fclose(readOnly);
}

}  // namespace
