/*
 * Tests the MEAS1B dump handler on a synthetic log that mixes legacy, form-1 and form-2 MEAS1B
 * frames with a frame of another message, a frame with a wrong CRC and a frame after the time
 * window. The dumped tab-separated text is compared with a stored golden file and also cell by
 * cell with what CZephMEAS1B decodes from the same frames, so the dump and the decoder must agree
 * on every value. The handler and DecodedMeas read the same GlonassChannelTable, since GLONASS
 * carrier phase depends on the wavelengths it holds. Other tests cover the PRN filter's leading
 * line and its effect in every constellation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageMEAS1B.h"
#include "logtools/dump/DumpPrnFilter.h"
#include "message/CZephMEAS1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"

namespace {

constexpr uint16_t kMeasWeek = 1316;
// The window covers the accepted frames at 518400.000 to 518403.500 s and shuts out the one at
// 518700.000 s, so that frame is the only one dropped by time.
constexpr double kMeasWindowStart = 518400.0;
constexpr double kMeasWindowEnd = 518650.0;

// GPS PRN 5, 12 and GLONASS slot 3, at the window start.
std::string LegacyFrame() {
    // The third header field selects the layout: 0 for legacy here, 2 and 1 in the two builders
    // below.
    return BuildFrame("[MEAS1B]", {kMeasWeek, 518400000, 0, 3},
                      LegacyMeasPayload(0, {{0x07, 1, 5, 0, 87, 45, 2, 21456789, -1234567},
                                            {0x01, 2, 12, 2, 60, 38, 0, 23987654, 765432},
                                            {0x03, 7, 3, 6, 72, 41, 1, 19876543, 1000}}));
}

// GPS PRN 5 on L1 and L2 (the L2 phase and Doppler invalid), GLONASS slot 3, SBAS PRN 133 without
// a range.
std::string Form2Frame() {
    // Four signals in all: two for PRN 5, one for satellite 40 and one for PRN 133. Satellite 40
    // is the line the GLONASS wavelength test expects to change.
    return BuildFrame(
        "[MEAS1B]", {kMeasWeek, 518401000, 2, 3},
        PackedPayload({{5,
                        214568,
                        0x1F6,
                        {{ExtWord(0, 0, 45, 2), 1234, PhaseDoppler(256, 200)},
                         {ExtWord(1, 0, 39, 0, 1, 1), 0xFFFF, PhaseDoppler(0x80000, 0x800)}}},
                       {40, 199001, 0x012, {{ExtWord(0, 0, 41, 1), 500, PhaseDoppler(0xFFF00, 0xFFF)}}},
                       {133, 380000, 0, {{ExtWord(0, 0, 33, 0), 0x8000, PhaseDoppler(0, 0)}}}}));
}

// GPS PRN 3 on L1 and PRN 12 on L1 and L2.
std::string Form1Frame() {
    // At 518403500 ms this frame is 3.5 s after the legacy one, which gives the 2.5 s expected in
    // column 2 once the form-2 frame's 1.0 s is counted against the same origin.
    return BuildFrame(
        "[MEAS1B]", {kMeasWeek, 518403500, 1, 2},
        PackedPayload({{3, 201234, 0x005, {{Form1Word(0, 0, 47, 0), 77, PhaseDoppler(1024, 40)}}},
                       {12,
                        239877,
                        0x1FF,
                        {{Form1Word(0, 0, 36, 5), 0x0102, PhaseDoppler(3, 0x7FF)},
                         {Form1Word(1, 0, 30, 5), 0xFF00, PhaseDoppler(0x7FFFF, 0x801)}}}}));
}

// Accepted frames, a frame of another message, a damaged frame and one after the window end.
std::string MeasFixtureLog() {
    // Only three of the six frames reach the output: legacy, form 2 and form 1, in that order,
    // which the column test relies on.
    std::string log = LegacyFrame();
    // Skipped by name, whatever its payload holds.
    log += BuildFrame("[CHNLSTATUS1B]", {kMeasWeek, 518400500, 0, 3}, std::string(12, '\x11'));
    log += Form2Frame();
    // Carries the same record as the last frame, so it is rejected only by the CRC check and not
    // by its time.
    log += WithWrongCrc(BuildFrame("[MEAS1B]", {kMeasWeek, 518402000, 0, 3},
                                   LegacyMeasPayload(0, {{0x01, 4, 9, 0, 50, 40, 0, 22000000, 0}})));
    log += Form1Frame();
    // 518700 s lies past kMeasWindowEnd, so this frame is skipped by time alone.
    log += BuildFrame("[MEAS1B]", {kMeasWeek, 518700000, 0, 3},
                      LegacyMeasPayload(0, {{0x01, 4, 9, 0, 50, 40, 0, 22000000, 0}}));
    return log;
}

// Passed to RunDump as the settings callback before the log is processed.
void InMeasWindow(DumpMessageHandler& handler) {
    handler.SetStartTime(kMeasWindowStart);
    handler.SetEndTime(kMeasWindowEnd);
}

// The dump reads GLONASS wavelengths from the job's table; DecodedMeas reads them from the same.
class DumpMessageMEAS1BTest : public ::testing::Test {
  protected:
    // Default-constructed and shared by every handler and decode in a test, so the dump and the
    // expected values use the same wavelengths.
    GlonassChannelTable channels_;
};

// A failed decode marks the test as failed but still returns the message, so the later checks go
// on running against it.
CZephMEAS1B DecodedMeas(const std::string& frame, GlonassChannelTable& channels) {
    CZephMEAS1B message(channels);
    EXPECT_TRUE(message.Decode(frame.data(), int(frame.size())));
    return message;
}

}  // namespace

TEST_F(DumpMessageMEAS1BTest, MatchesGolden) {
    DumpMessageMEAS1B handler(channels_);
    const std::string output = RunDump(handler, MeasFixtureLog(), InMeasWindow);
    ExpectMatchesGolden(output, "DumpMessageMEAS1B.txt");
    // Three legacy records, four packed form-2 signals, three form-1 signals.
    EXPECT_EQ(handler.GetLineCount(), 10);
    // One header line plus the ten data lines counted above.
    EXPECT_EQ(SplitDumpLines(output).size(), 11u);
}

TEST_F(DumpMessageMEAS1BTest, ColumnsCarryTheDecodedValues) {
    DumpMessageMEAS1B handler(channels_);
    const std::vector<std::string> lines = SplitDumpLines(RunDump(handler, MeasFixtureLog(), InMeasWindow));
    struct Frame {
        CZephMEAS1B message;
        double dT;
    };
    // Each dT is the frame's time minus 518400 s, which is both the window start and the time of
    // the first accepted frame.
    const Frame frames[] = {
        {DecodedMeas(LegacyFrame(), channels_), 0.0},
        {DecodedMeas(Form2Frame(), channels_), 1.0},
        {DecodedMeas(Form1Frame(), channels_), 2.5}};

    size_t line = 1;  // behind the header
    for (const Frame& frame : frames) {
        const CZephMEAS1B& m = frame.message;
        // Each measurement block is one output line, so line advances together with i.
        for (int i = 0; i < m.GetNumMeasBlocks(); ++i, ++line) {
            // Stops the test before lines is indexed out of range when the dump has fewer lines
            // than the decoder has blocks.
            ASSERT_LT(line, lines.size());
            SCOPED_TRACE(lines[line]);
            const std::vector<std::string> c = SplitCells(lines[line]);
            ASSERT_EQ(c.size(), 22u);
            const MeasBlock& b = m.GetMeasBlock(i);
            EXPECT_EQ(std::stoul(c[0]), m.GetWeek());
            // The time is written with four decimals, so half a unit of the last digit, 5e-5, is
            // the widest rounding gap.
            EXPECT_NEAR(std::stod(c[1]), m.GetTowMs() / 1000.0, 5e-5);
            EXPECT_NEAR(std::stod(c[2]), frame.dT, 5e-5);
            EXPECT_EQ(std::stoul(c[3]), m.GetTimeQuality());
            // Pairs of column index and decoded value for every integer column; columns 14, 15 and
            // 17 to 19 hold decimals and are checked with tolerances below.
            const unsigned integers[][2] = {
                {4, b.GetPrValid()},    {5, b.GetCpValid()},    {6, b.GetDpValid()},
                {7, b.GetHalfRes()},    {8, b.GetHalfAdj()},    {9, b.GetChannel()},
                {10, b.GetPRN()},       {11, b.GetMeasType()},  {12, b.GetHalfCycAdj()},
                {13, b.GetCarPhQual()}, {16, b.GetSlipCount()}, {20, b.GetWaveLenIdx()},
                {21, b.GetConstType()}};
            for (const auto& [column, value] : integers) EXPECT_EQ(std::stoul(c[column]), value) << column;
            // Costas ratio and C/N0 are written with two decimals, so the tolerance is 5e-3.
            EXPECT_NEAR(std::stod(c[14]), b.GetCostasRatio(), 5e-3);
            EXPECT_NEAR(std::stod(c[15]), b.GetCN0(), 5e-3);
            EXPECT_NEAR(std::stod(c[17]), b.GetPseudorange(), 5e-5);
            EXPECT_NEAR(std::stod(c[18]), b.GetCarrierPhase(), 5e-5);
            EXPECT_NEAR(std::stod(c[19]), b.GetDoppler(), 5e-5);
        }
    }
    // The dump must have no lines beyond the blocks of the three decoded frames.
    EXPECT_EQ(line, lines.size());
}

TEST_F(DumpMessageMEAS1BTest, LegacyRecordsAppearUnscaled) {
    DumpMessageMEAS1B handler(channels_);
    const std::vector<std::string> lines = SplitDumpLines(RunDump(handler, MeasFixtureLog(), InMeasWindow));
    ASSERT_GE(lines.size(), 4u);
    // The first legacy record's raw range and phase integers, 21456789 and -1234567, are written
    // as 21456789.0000 and -1234567.0000 with no scale factor.
    EXPECT_EQ(lines[1],
              "1316\t518400.0000\t0.0000\t3\t1\t1\t1\t2\t4\t1\t5\t0\t0\t0\t87.00\t45.00\t2\t21456789.0000\t"
              "-1234567.0000\t0.0000\t255\t0");
    // GLONASS by its measurement type.
    EXPECT_EQ(SplitCells(lines[3])[21], "3");
}

TEST_F(DumpMessageMEAS1BTest, PrnFilterKeepsThatNumberInEveryConstellation) {
    DumpPrnFilter filter;
    filter.Add(3);
    DumpMessageMEAS1B handler(channels_);
    handler.SetPrnFilter(&filter);
    const std::string output = RunDump(handler, MeasFixtureLog(), InMeasWindow);

    // With a non-empty filter the output begins with this line, ahead of the header.
    const std::string filterLine = "The following PRNs are filtered: 3\r\r\n";
    ASSERT_EQ(output.compare(0, filterLine.size(), filterLine), 0) << output;
    const std::vector<std::string> lines = SplitDumpLines(output.substr(filterLine.size()));
    // Header plus one line each for the legacy GLONASS slot 3, the form-2 satellite 40 and the
    // form-1 GPS PRN 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("%MEAS1B: Week\t", 0), 0u);
    const char* constellations[] = {"3", "3", "0"};  // GLONASS slot 3 twice, then GPS PRN 3
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> c = SplitCells(lines[i]);
        ASSERT_EQ(c.size(), 22u);
        EXPECT_EQ(c[10], "3") << lines[i];
        EXPECT_EQ(c[21], constellations[i - 1]) << lines[i];
    }
    EXPECT_EQ(handler.GetLineCount(), 3);
}

// A filter with no numbers added keeps every line and writes nothing before the header.
TEST_F(DumpMessageMEAS1BTest, UnsetFilterWritesNoFilterLine) {
    DumpPrnFilter filter;
    DumpMessageMEAS1B handler(channels_);
    handler.SetPrnFilter(&filter);
    const std::string output = RunDump(handler, MeasFixtureLog(), InMeasWindow);
    EXPECT_EQ(output.rfind("%MEAS1B: Week\tTimeSec\t", 0), 0u);
    EXPECT_EQ(handler.GetLineCount(), 10);
}

TEST_F(DumpMessageMEAS1BTest, GlonassWavelengthsComeFromTheJobsTable) {
    auto dump = [](GlonassChannelTable& channels) {
        DumpMessageMEAS1B handler(channels);
        return RunDump(handler, MeasFixtureLog(), InMeasWindow);
    };
    // Output with the fixture's default table, the baseline for the comparison below.
    const std::string withDefaults = dump(channels_);
    // Slot 3 (satellite 40 of the form-2 frame) moved in the job's table: the slot's carrier phase
    // changes with its wavelength.
    GlonassChannelTable moved;
    // Gives slot 3 another channel, and so another wavelength.
    ASSERT_TRUE(moved.UpdateSlotChannel(3, 6));
    const std::vector<std::string> lines = SplitDumpLines(dump(moved));
    const std::vector<std::string> defaultLines = SplitDumpLines(withDefaults);
    ASSERT_EQ(lines.size(), defaultLines.size());
    int changed = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == defaultLines[i]) continue;
        ++changed;
        EXPECT_EQ(SplitCells(lines[i])[10], "3") << lines[i];  // the GLONASS slot's line only
    }
    // The legacy GLONASS record, written unscaled, stays the same, so exactly one line differs.
    EXPECT_EQ(changed, 1);
}
