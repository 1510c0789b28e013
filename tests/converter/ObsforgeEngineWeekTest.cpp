// Obsforge's GPS week rules: weeks are resolved against the frame's full week where there is one;
// the roll-over pivots are the fallback for the rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/CMultiSystemEPHEM1B.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "logtools/rinex/obsforge/ObsforgeWeekRules.h"
#include "logtools/rinex/GlassbrookBlockLog.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexNavWriter.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/ExactDecode.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsSubframeEncoder.h"

namespace {

TEST(ObsforgeWeekRule, FallbackForAWeekNumber) {
    const struct {
        int week;
        int full;
    } cases[] = {{0, 2048}, {165, 2213}, {166, 1190}, {1023, 2047}, {1024, 1024}, {2213, 2213}};
    for (const auto& c : cases) EXPECT_EQ(ObsforgeFrameWeek(c.week), c.full) << c.week;
}

TEST(ObsforgeWeekRule, FallbackForASubframeWeek) {
    const struct {
        int week10;
        int full;
    } cases[] = {{0, 2048}, {167, 2215}, {168, 1192}, {1023, 2047}, {1191, 2215}};
    for (const auto& c : cases) EXPECT_EQ(ObsforgeSubframeWeek(c.week10), c.full) << c.week10;
}

// A GPS ephemeris whose subframe 1 carries the 10-bit week, sent at its own toe.
std::string EphemerisWithWeek(uint16_t frameWeek, int week10) {
    GpsEphemerisValues values{};
    values.prn = 7;
    values.week = week10;
    values.toc = values.toe = 302400.0;
    values.sqrtA = 5153.6;
    const std::string payload =
        std::string(1, char(kEphemGps)) + char(values.prn) + GpsSubframeBytes(EncodeGpsSubframes(values));
    return BuildFrame("[EPHEM1B]", {frameWeek, 302400000, 1, 0}, payload);
}

TEST(ObsforgeWeekRule, SubframeWeekIsResolvedAgainstTheFrameWeekAndFallsBackWithoutOne) {
    const ObsforgeRinexPolicy obsforge;
    const TessaviewRinexPolicy tessaview;
    const struct {
        uint16_t frameWeek;
        int week10;
        const RinexProgramPolicy& program;
        int week;
    } cases[] = {
        {0, 165, obsforge, 2213},
        {0, 167, obsforge, 2215},
        {0, 168, obsforge, 1192},
        {2213, 165, obsforge, 2213},
        {1190, 166, obsforge, 1190},
        {1700, 168, obsforge, 1192},
        // A frame week that lost its roll-overs is widened first.
        {165, 165, obsforge, 2213},
        // Tessaview's own fallback for the same message.
        {0, 167, tessaview, 1191},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameWeek) + " " + std::to_string(c.week10));
        CMultiSystemEPHEM1B message;
        ASSERT_TRUE(DecodeExact(message, EphemerisWithWeek(c.frameWeek, c.week10)));
        GpsEphemerisRecord record;
        UnpackEphemFromMessage(message, record, 302400.0, c.program);
        EXPECT_EQ(record.week, c.week);
    }
}

TEST(ObsforgeWeekRule, BlockLogEphemerisFallsBackByTheProgram) {
    GpsEphemerisValues values{};
    values.week = 167;
    values.toc = values.toe = 302400.0;
    // PRN, two bytes, the time stamp, two bytes, the subframe words.
    PayloadBuilder payload;
    payload.U8(7).U16(0).U32(302400).U16(0).Bytes(GpsSubframeBytes(EncodeGpsSubframes(values)));
    const std::string bytes = payload.Build();
    const ObsforgeRinexPolicy obsforge;
    const TessaviewRinexPolicy tessaview;
    const struct {
        const RinexProgramPolicy& program;
        int week;
    } cases[] = {{obsforge, 2215}, {tessaview, 1191}};
    for (const auto& c : cases) {
        int prn = 0;
        GpsEphemerisRecord record;
        ASSERT_TRUE(UnpackGlassbrookEphemeris(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              int(bytes.size()), prn, record, c.program));
        EXPECT_EQ(prn, 7);
        EXPECT_EQ(record.week, c.week);
    }
}

TEST(ObsforgeWeekRule, ConversionDatesEpochsAndEphemeridesByTheRule) {
    TempDirectory dir;
    // Frame week 165 of the measurements is week 2213, which began on 5 June 2022 (day 156).
    const std::string log = GpsAlmanacFrame(kTestWeek, 18) + EphemerisWithWeek(0, 165) +
                            PackedMeasFrame(165, 3000, kForm2, {Satellite(kGpsByte, {ExtWord(0, 0)})});
    RinexJobParams params = MakeObsforgeJob(dir, log, "week");
    RecordingRinexReporter reporter;
    RinexControl control;
    ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_FILE_DONE);

    const std::vector<std::string> obs = SplitCrLf(ReadFileBytes(dir.Path() / "week1560.22O"));
    EXPECT_EQ(HeaderLine(obs, "TIME OF FIRST OBS").substr(0, 43),
              "  2022     6     5     0     0    3.0000000");
    EXPECT_EQ(EpochTimes(obs), std::vector<std::string>{"22  6  5  0  0  3.0000000"});

    // The record of the frame without a week: toc at noon on 8 June 2022 (Wednesday of week 2213)
    // and the week field 2213.
    const std::vector<std::string> nav = SplitCrLf(ReadFileBytes(dir.Path() / "week1560.22N"));
    ASSERT_EQ(nav.size(), 16u);
    EXPECT_EQ(nav[8].substr(0, 22), " 7 22  6  8 12  0  0.0");
    EXPECT_EQ(nav[13].substr(41, 19), "  .221300000000D+04");
}

}  // namespace
