#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "logtools/rinex/RinexNavWriter.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "message/TextHelpers.h"
#include "tests/logtools/rinex/BroadcastPrn1.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsSubframeEncoder.h"
#include "tests/support/ScratchOutput.h"
#include "tests/support/TempFile.h"

namespace {

// What a writer put into a fresh file, byte for byte.
std::string Written(const std::function<bool(FILE*)>& write) {
    ScratchOutput file;
    EXPECT_TRUE(write(file.File()));
    return file.Contents();
}

// Lines joined with CR LF, each one preceded by a line end when leadingLineEnd is set.
std::string Lines(const std::vector<std::string>& lines, bool leadingLineEnd) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (leadingLineEnd || i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

RinexHeaderInfo SampleHeader() {
    RinexHeaderInfo header;
    header.version = 2.11;
    header.program = "RINEX Version 3.9.1";
    header.runBy = "KORVEX Technology";
    header.date = "02-Apr-05 12:00";
    header.leapSeconds = 13;
    return header;
}

// ---------------------------------------------------------------------------------------------
// GPS

TEST(RinexNavWriterGps, Header) {
    RinexHeaderInfo header = SampleHeader();
    const double alpha[4] = {1.118e-8, 1.49e-8, -5.96e-8, -5.96e-8};
    const double beta[4] = {8.806e4, 1.638e4, -1.966e5, -1.311e5};
    for (int i = 0; i < 4; ++i) {
        header.ionAlpha[i] = alpha[i];
        header.ionBeta[i] = beta[i];
    }
    header.utcA0 = -2.793967723850e-09;
    header.utcA1 = -5.329070518200e-15;
    header.utcRefTime = 61440;
    header.utcRefWeek = 1061;

    const std::string expected =
        "     2.11           N: GPS NAV DATA                         RINEX VERSION / TYPE\r\n"
        "RINEX Version 3.9.1 KORVEX Technology   02-Apr-05 12:00     PGM / RUN BY / DATE \r\n"
        "                                                            COMMENT             \r\n"
        "    1.1180D-08  1.4900D-08 -5.9600D-08 -5.9600D-08          ION ALPHA           \r\n"
        "    8.8060D+04  1.6380D+04 -1.9660D+05 -1.3110D+05          ION BETA            \r\n"
        "   -2.793967723850D-09-5.329070518200D-15    61440     1061 DELTA-UTC: A0,A1,T,W\r\n"
        "    13                                                      LEAP SECONDS        \r\n"
        "                                                            END OF HEADER";
    EXPECT_EQ(Written([&](FILE* f) { return WriteGpsNavHeader(f, header); }), expected);
}

TEST(RinexNavWriterGps, Record) {
    const std::string expected = Lines(
        {
            " 1 05  4  2  2  0  0.0  .396659597754D-03  .170530256582D-11  .000000000000D+01",
            "     .140000000000D+03 -.521875000000D+02  .402659638965D-08  .287153499034D+01",
            "    -.267662107944D-05  .595761800651D-02  .417418777943D-05  .515363647842D+04",
            "     .525600000000D+06  .106170773506D-06 -.249318481774D+01 -.931322574615D-07",
            "     .983391914449D+00  .309375000000D+03 -.165049681327D+01 -.788997134293D-08",
            "    -.857178564240D-11  .100000000000D+01  .131600000000D+04  .000000000000D+01",
            "     .100000000000D+01  .000000000000D+01 -.325962901115D-08  .396000000000D+03",
            "     .519576000000D+06  .400000000000D+01                                      ",
        },
        true);
    EXPECT_EQ(Written([](FILE* f) { return WriteGpsNavRecord(f, 1, BroadcastPrn1Record()); }), expected);
}

TEST(RinexNavWriterGps, RecordCarriesFullHealthWeekAndAFitOfFourHours) {
    GpsEphemerisRecord r = BroadcastPrn1Record();
    r.svHealth = 0x21;
    r.week = 2301;  // toc 0 of week 2301 is 2024-02-11
    r.toc = 0.0;
    r.fitIntervalFlag = 1;
    r.svAccuracy = 10000.0;
    r.transmissionTime = -7200.0;
    const std::string text = Written([&](FILE* f) { return WriteGpsNavRecord(f, 32, r); });
    const std::string firstLine = text.substr(2, 22);
    EXPECT_EQ(firstLine, "32 24  2 11  0  0  0.0");
    const std::string line6 = text.substr(2 + 5 * 81, 79);
    EXPECT_EQ(line6, "    -.857178564240D-11  .100000000000D+01  .230100000000D+04  .000000000000D+01");
    const std::string line7 = text.substr(2 + 6 * 81, 79);
    EXPECT_EQ(line7, "     .100000000000D+05  .330000000000D+02 -.325962901115D-08  .396000000000D+03");
    const std::string line8 = text.substr(2 + 7 * 81, 41);
    EXPECT_EQ(line8, "    -.720000000000D+04  .400000000000D+01");
}

struct MessageCase {
    const char* name;
    uint16_t frameWeek;
    int week;  // of the ephemeris: its week10 goes into subframe 1
    double toe, transmissionTime;
    int expectedWeek;
    double expectedTransmissionTime;
};

class UnpackEphemFromMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(UnpackEphemFromMessageTest, DecodesTheMessageWordsAgainstItsFrameWeek) {
    const MessageCase& c = GetParam();
    GpsEphemerisValues values = {};
    values.week = c.week;
    values.toe = c.toe;
    values.toc = c.toe;
    values.health = 0x21;
    values.sqrtA = 5153.5;
    PayloadBuilder payload;
    payload.U8(7).Bytes(GpsSubframeBytes(EncodeGpsSubframes(values)));
    const std::string frame =
        BuildFrame("[EPHEM1B]", {c.frameWeek, uint32_t(c.transmissionTime * 1000), 0, 0}, payload.Build());
    CZephEPHEM1B message;
    ASSERT_TRUE(message.Decode(frame.data(), int(frame.size())));

    GpsEphemerisRecord record;
    UnpackEphemFromMessage(message, record, c.transmissionTime, TessaviewRinexPolicy());
    EXPECT_EQ(record.week, c.expectedWeek);
    EXPECT_EQ(record.transmissionTime, c.expectedTransmissionTime);
    EXPECT_EQ(record.toe, c.toe);
    EXPECT_EQ(record.svHealth, 0x21);
    EXPECT_EQ(record.sqrtA, 5153.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackEphemFromMessageTest,
    ::testing::Values(MessageCase{"SameWeek", 1316, 1316, 525600.0, 519576.0, 1316, 519576.0},
                      // After the 2019 roll-over the frame week places the 10-bit week.
                      MessageCase{"AfterRollover", 2300, 2300, 345600.0, 340000.0, 2300, 340000.0},
                      // Saturday evening, toe of the next Sunday: week and transmission time move.
                      MessageCase{"NextWeeksToe", 2300, 2300, 7200.0, 597600.0, 2301, -7200.0},
                      // No frame week: the older pivot rule.
                      MessageCase{"NoFrameWeek", 0, 1316, 525600.0, 519576.0, 1316, 519576.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// GLONASS

TEST(RinexNavWriterGlonass, Header) {
    RinexHeaderInfo header = SampleHeader();
    header.leapSeconds = 15;
    header.firstObs.calendar = {2009, 4, 1, 0, 15, 0.0};
    header.glonassTauC = -1.58790498972e-07;
    const std::string expected =
        "     2.11           G: GLONASS NAV DATA                     RINEX VERSION / TYPE\r\n"
        "RINEX Version 3.9.1 KORVEX Technology   02-Apr-05 12:00     PGM / RUN BY / DATE \r\n"
        "                                                            COMMENT             \r\n"
        "  2009     4     1     .158790498972D-06                    CORR TO SYSTEM TIME \r\n"
        "    15                                                      LEAP SECONDS        \r\n"
        "                                                            END OF HEADER";
    EXPECT_EQ(Written([&](FILE* f) { return WriteGlonassNavHeader(f, header); }), expected);
}

// Slot 3 of 2009-04-01 00:15 UTC from the GLONASS broadcast file of the test data, in the
// message's units (metres).
TEST(RinexNavWriterGlonass, Record) {
    RinexHeaderInfo header = SampleHeader();
    header.glonassFrequency[3] = 5;
    const std::string expected = Lines(
        {
            " 3 09  4  1  0 15  0.0 -.342596322298D-04 -.272848410532D-11  .259200000000D+06",
            "     .256211230469D+04 -.189046859741D+00 -.186264514923D-08  .000000000000D+01",
            "    -.253048676758D+05  .253620147705D+00 -.931322574616D-09  .500000000000D+01",
            "    -.194164404297D+04 -.356233310700D+01  .279396772385D-08  .000000000000D+01",
        },
        true);
    EXPECT_EQ(Written([&](FILE* f) { return WriteGlonassNavRecord(f, 3, BroadcastSlot3Record(), header); }),
              expected);
}

struct EpochCase {
    const char* name;
    int32_t tb;
    uint16_t week;
    double tow;
    const char* expected;
};

class GlonassRecordEpoch : public ::testing::TestWithParam<EpochCase> {};

TEST_P(GlonassRecordEpoch, MoscowTbBecomesTheUtcEpoch) {
    const EpochCase& c = GetParam();
    GlnEphemerisRecord r = BroadcastSlot3Record();
    r.tb = c.tb;
    r.week = c.week;
    r.tow = c.tow;
    const std::string text = Written([&](FILE* f) { return WriteGlonassNavRecord(f, 3, r, SampleHeader()); });
    EXPECT_EQ(text.substr(2, 22), c.expected);
}

// Week 1525 began on Sunday 2009-03-29.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlonassRecordEpoch,
    ::testing::Values(EpochCase{"AfterThreeMoscow", 11700, 1525, 260115.0, " 3 09  4  1  0 15  0.0"},
                      // Midnight Moscow time is 21:00 UTC of the day before, in the same week.
                      EpochCase{"MidnightMoscow", 0, 1525, 249000.0, " 3 09  3 31 21  0  0.0"},
                      // Early on Sunday: the evening that ends the week before.
                      EpochCase{"SundayBeforeThreeMoscow", 8100, 1525, 600.0, " 3 09  3 28 23 15  0.0"},
                      // Saturday evening UTC, Sunday already in Moscow: still this week's Saturday.
                      EpochCase{"SaturdayEvening", 900, 1525, 6 * 86400.0 + 75600.0,
                                " 3 09  4  4 21 15  0.0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FrameTimeCase {
    const char* name;
    int32_t tk;  // Moscow time of day of the frame, s
    uint16_t week;
    double tow;  // when the record was logged, GPS time
    const char* expected;
};

class GlonassFrameTime : public ::testing::TestWithParam<FrameTimeCase> {};

// The frame time is written in seconds of the UTC week, not as the Moscow time of day.
TEST_P(GlonassFrameTime, IsSecondsOfTheUtcWeek) {
    const FrameTimeCase& c = GetParam();
    GlnEphemerisRecord r = BroadcastSlot3Record();
    r.tk = c.tk;
    r.week = c.week;
    r.tow = c.tow;
    const std::string text = Written([&](FILE* f) { return WriteGlonassNavRecord(f, 3, r, SampleHeader()); });
    ASSERT_GE(text.size(), 81u);
    EXPECT_EQ(text.substr(2 + 22 + 2 * 19, 19), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlonassFrameTime,
    ::testing::Values(
        // Sunday 23:05:30 UTC is already Monday 02:05:30 in Moscow.
        FrameTimeCase{"SundayEveningUtc", 7530, 1525, 83130.0 + 78.0, "  .831300000000D+05"},
        // Midnight in Moscow is 21:00 UTC of the day before (Tuesday).
        FrameTimeCase{"MidnightMoscow", 0, 1525, 2 * 86400.0 + 75630.0, "  .248400000000D+06"},
        // 03:00 Moscow is midnight UTC (Wednesday).
        FrameTimeCase{"MidnightUtc", 10800, 1525, 3 * 86400.0 + 20.0, "  .259200000000D+06"},
        // Sent just before midnight UTC, logged just after: still Tuesday's frame.
        FrameTimeCase{"BeforeMidnightUtcLoggedAfter", 10770, 1525, 3 * 86400.0 + 10.0, "  .259170000000D+06"},
        // Saturday 23:59:30 UTC logged in the first seconds of the next week.
        FrameTimeCase{"WeekEndLoggedInTheNextWeek", 10770, 1526, 5.0, "  .604770000000D+06"},
        FrameTimeCase{"WeekEndLoggedTheSameWeek", 10770, 1525, 604795.0, "  .604770000000D+06"},
        FrameTimeCase{"WeekStart", 10800, 1526, 30.0, "  .000000000000D+01"},
        // 20:00 Moscow is 17:00 UTC of the same day (Thursday).
        FrameTimeCase{"MoscowEvening", 72000, 1525, 4 * 86400.0 + 61300.0, "  .406800000000D+06"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SlotCase {
    int slot;
    int32_t frequency;  // in the almanac table for that slot, when it has one
    const char* expected;
};

TEST(RinexNavWriterGlonass, FrequencyNumberAndHealth) {
    const SlotCase cases[] = {
        {3, 5, "  .500000000000D+01"},  {24, -7, " -.700000000000D+01"},
        {7, 0, "  .000000000000D+01"},   // no almanac seen for the slot
        {0, 6, "  .000000000000D+01"},   // outside 1..24
        {25, 6, "  .000000000000D+01"},  // outside 1..24
    };
    for (const SlotCase& c : cases) {
        RinexHeaderInfo header = SampleHeader();
        if (c.slot >= 1 && c.slot <= 24) header.glonassFrequency[c.slot] = c.frequency;
        GlnEphemerisRecord r = BroadcastSlot3Record();
        r.valid = 0;
        r.En = 17;
        const std::string text =
            Written([&](FILE* f) { return WriteGlonassNavRecord(f, c.slot, r, header); });
        ASSERT_EQ(text.size(), 4u * 81u) << "slot " << c.slot;
        EXPECT_EQ(text.substr(2 + 2 * 81 + 60, 19), c.expected) << "slot " << c.slot;
        EXPECT_EQ(text.substr(2 + 81 + 60, 19), "  .100000000000D+01") << "health of an invalid record";
        EXPECT_EQ(text.substr(2 + 3 * 81 + 60, 19), "  .170000000000D+02") << "age";
        EXPECT_EQ(text.substr(2, 2), FormatString("%2d", c.slot));
    }
}

// ---------------------------------------------------------------------------------------------
// Ends and errors

TEST(RinexNavWriter, FinishNavFileEndsTheLastLine) {
    const std::string text =
        Written([](FILE* f) { return WriteGpsNavRecord(f, 1, BroadcastPrn1Record()) && FinishNavFile(f); });
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 4), "  \r\n");
    EXPECT_EQ(Written([](FILE* f) { return FinishNavFile(f); }), "\r\n");
}

TEST(RinexNavWriter, RefusedBytesAreReported) {
    TempFile file("");
    FILE* readOnly = file.OpenForReading();
    ASSERT_NE(readOnly, nullptr);
    const RinexHeaderInfo header = SampleHeader();
    EXPECT_FALSE(WriteGpsNavHeader(readOnly, header));
    EXPECT_FALSE(WriteGpsNavRecord(readOnly, 1, BroadcastPrn1Record()));
    EXPECT_FALSE(WriteGlonassNavHeader(readOnly, header));
    EXPECT_FALSE(WriteGlonassNavRecord(readOnly, 3, BroadcastSlot3Record(), header));
    EXPECT_FALSE(FinishNavFile(readOnly));
}

}  // namespace
