#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageMEAS1B.h"
#include "logtools/dump/DumpPrnFilter.h"
#include "message/CZephMEAS1B.h"
#include "message/GlonassChannelTable.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/logtools/dump/WrongCrcFrame.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr uint16_t kWeek = 1316;
constexpr double kWindowStart = 518400.0;
constexpr double kWindowEnd = 518650.0;

// --- form 0: records of 15 bytes, values unscaled ---

struct LegacyRecord {
    uint8_t flags, channel, prn, type, costas, cn0, slip;
    uint32_t range;
    int32_t phase;
};

std::string LegacyPayload(const std::vector<LegacyRecord>& records) {
    PayloadBuilder p;
    p.U8(uint32_t(records.size())).U32(0);
    for (const LegacyRecord& r : records) {
        p.U8(r.flags).U8(r.channel).U8(r.prn).U8(r.type).U8(r.costas).U8(r.cn0).U8(r.slip);
        p.U32(r.range).U32(uint32_t(r.phase));
    }
    return p.Build();
}

// --- forms 1 and 2: packed satellites ---

struct PackedSignal {
    uint16_t word;
    uint16_t fine;     // cm, 0x8000 invalid
    uint32_t phase;    // 20 bits, 1/256 cycle, 0x80000 invalid
    uint32_t doppler;  // 12 bits, 0.005, 0x800 invalid
};

struct PackedSatellite {
    uint8_t number;  // 1-37 GPS, 38-61 GLONASS slot + 37, 120-138 SBAS
    uint32_t coarseRange;
    uint32_t coarseDoppler;
    std::vector<PackedSignal> signals;
};

std::string PackedPayload(const std::vector<PackedSatellite>& satellites) {
    PayloadBuilder p;
    p.U8(uint32_t(satellites.size()));
    for (const PackedSatellite& s : satellites) {
        p.U8(s.number).U32(uint32_t(s.signals.size()) << 28 | (s.coarseRange & 0x7FFFF) << 9 |
                           (s.coarseDoppler & 0x1FF));
        for (const PackedSignal& g : s.signals) {
            p.U16(g.word).U16(g.fine).U32((g.phase & 0xFFFFF) << 12 | (g.doppler & 0xFFF));
        }
    }
    return p.Build();
}

// Signal word of form 2: half-cycle flag, frequency, phase-quality flag, code, C/N0, slip count.
uint16_t Form2Word(unsigned frequency, unsigned code, unsigned cn0, unsigned slip, unsigned halfCycle = 0,
                   unsigned reducedQuality = 0) {
    return uint16_t(halfCycle << 15 | frequency << 13 | reducedQuality << 12 | code << 10 | cn0 << 4 | slip);
}

// Signal word of form 1: three-bit frequency and code.
uint16_t Form1Word(unsigned frequency, unsigned code, unsigned cn0, unsigned slip) {
    return uint16_t(frequency << 13 | code << 10 | cn0 << 4 | slip);
}

// GPS PRN 5, 12 and GLONASS slot 3, at the window start.
std::string LegacyFrame() {
    return BuildFrame("[MEAS1B]", {kWeek, 518400000, 0, 3},
                      LegacyPayload({{0x07, 1, 5, 0, 87, 45, 2, 21456789, -1234567},
                                     {0x01, 2, 12, 2, 60, 38, 0, 23987654, 765432},
                                     {0x03, 7, 3, 6, 72, 41, 1, 19876543, 1000}}));
}

// GPS PRN 5 on L1 and L2 (the L2 phase and Doppler invalid), GLONASS slot 3, SBAS PRN 133 without
// a range.
std::string Form2Frame() {
    return BuildFrame("[MEAS1B]", {kWeek, 518401000, 2, 3},
                      PackedPayload({{5,
                                      214568,
                                      0x1F6,
                                      {{Form2Word(0, 0, 45, 2), 1234, 256, 200},
                                       {Form2Word(1, 0, 39, 0, 1, 1), 0xFFFF, 0x80000, 0x800}}},
                                     {40, 199001, 0x012, {{Form2Word(0, 0, 41, 1), 500, 0xFFF00, 0xFFF}}},
                                     {133, 380000, 0, {{Form2Word(0, 0, 33, 0), 0x8000, 0, 0}}}}));
}

// GPS PRN 3 on L1 and PRN 12 on L1 and L2.
std::string Form1Frame() {
    return BuildFrame("[MEAS1B]", {kWeek, 518403500, 1, 2},
                      PackedPayload({{3, 201234, 0x005, {{Form1Word(0, 0, 47, 0), 77, 1024, 40}}},
                                     {12,
                                      239877,
                                      0x1FF,
                                      {{Form1Word(0, 0, 36, 5), 0x0102, 3, 0x7FF},
                                       {Form1Word(1, 0, 30, 5), 0xFF00, 0x7FFFF, 0x801}}}}));
}

// Accepted frames, a frame of another message, a damaged frame and one after the window end.
std::string FixtureLog() {
    std::string log = LegacyFrame();
    log += BuildFrame("[CHNLSTATUS1B]", {kWeek, 518400500, 0, 3}, std::string(12, '\x11'));
    log += Form2Frame();
    log += WithWrongCrc(BuildFrame("[MEAS1B]", {kWeek, 518402000, 0, 3},
                                   LegacyPayload({{0x01, 4, 9, 0, 50, 40, 0, 22000000, 0}})));
    log += Form1Frame();
    log += BuildFrame("[MEAS1B]", {kWeek, 518700000, 0, 3},
                      LegacyPayload({{0x01, 4, 9, 0, 50, 40, 0, 22000000, 0}}));
    return log;
}

void InWindow(DumpMessageHandler& handler) {
    handler.SetStartTime(kWindowStart);
    handler.SetEndTime(kWindowEnd);
}

// The packed decoder reads GLONASS wavelengths from the process table.
class DumpMessageMEAS1BTest : public ::testing::Test {
  protected:
    void SetUp() override { GlonassChannelTable::Process().Reset(); }
    void TearDown() override { GlonassChannelTable::Process().Reset(); }
};

CZephMEAS1B Decoded(const std::string& frame) {
    CZephMEAS1B message;
    EXPECT_TRUE(message.Decode(frame.data(), int(frame.size())));
    return message;
}

}  // namespace

TEST_F(DumpMessageMEAS1BTest, MatchesGolden) {
    DumpMessageMEAS1B handler;
    const std::string output = RunDump(handler, FixtureLog(), InWindow);
    ExpectMatchesGolden(output, "DumpMessageMEAS1B.txt");
    // Three legacy records, four packed form-2 signals, three form-1 signals.
    EXPECT_EQ(handler.GetLineCount(), 10);
    EXPECT_EQ(SplitDumpLines(output).size(), 11u);
}

TEST_F(DumpMessageMEAS1BTest, ColumnsCarryTheDecodedValues) {
    DumpMessageMEAS1B handler;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(handler, FixtureLog(), InWindow));
    struct Frame {
        CZephMEAS1B message;
        double dT;
    };
    const Frame frames[] = {
        {Decoded(LegacyFrame()), 0.0}, {Decoded(Form2Frame()), 1.0}, {Decoded(Form1Frame()), 2.5}};

    size_t line = 1;  // behind the header
    for (const Frame& frame : frames) {
        const CZephMEAS1B& m = frame.message;
        for (int i = 0; i < m.GetNumMeasBlocks(); ++i, ++line) {
            ASSERT_LT(line, lines.size());
            SCOPED_TRACE(lines[line]);
            const std::vector<std::string> c = SplitCells(lines[line]);
            ASSERT_EQ(c.size(), 22u);
            const MeasBlock& b = m.GetMeasBlock(i);
            EXPECT_EQ(std::stoul(c[0]), m.GetWeek());
            EXPECT_NEAR(std::stod(c[1]), m.GetTowMs() / 1000.0, 5e-5);
            EXPECT_NEAR(std::stod(c[2]), frame.dT, 5e-5);
            EXPECT_EQ(std::stoul(c[3]), m.GetTimeQuality());
            const unsigned integers[][2] = {
                {4, b.GetPrValid()},    {5, b.GetCpValid()},    {6, b.GetDpValid()},
                {7, b.GetHalfRes()},    {8, b.GetHalfAdj()},    {9, b.GetChannel()},
                {10, b.GetPRN()},       {11, b.GetMeasType()},  {12, b.GetHalfCycAdj()},
                {13, b.GetCarPhQual()}, {16, b.GetSlipCount()}, {20, b.GetWaveLenIdx()},
                {21, b.GetConstType()}};
            for (const auto& [column, value] : integers) EXPECT_EQ(std::stoul(c[column]), value) << column;
            EXPECT_NEAR(std::stod(c[14]), b.GetCostasRatio(), 5e-3);
            EXPECT_NEAR(std::stod(c[15]), b.GetCN0(), 5e-3);
            EXPECT_NEAR(std::stod(c[17]), b.GetPseudorange(), 5e-5);
            EXPECT_NEAR(std::stod(c[18]), b.GetCarrierPhase(), 5e-5);
            EXPECT_NEAR(std::stod(c[19]), b.GetDoppler(), 5e-5);
        }
    }
    EXPECT_EQ(line, lines.size());
}

TEST_F(DumpMessageMEAS1BTest, LegacyRecordsAppearUnscaled) {
    DumpMessageMEAS1B handler;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(handler, FixtureLog(), InWindow));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1],
              "1316\t518400.0000\t0.0000\t3\t1\t1\t1\t2\t4\t1\t5\t0\t0\t0\t87.00\t45.00\t2\t21456789.0000\t"
              "-1234567.0000\t0.0000\t255\t0");
    // GLONASS by its measurement type.
    EXPECT_EQ(SplitCells(lines[3])[21], "3");
}

TEST_F(DumpMessageMEAS1BTest, PrnFilterKeepsThatNumberInEveryConstellation) {
    DumpPrnFilter filter;
    filter.Add(3);
    DumpMessageMEAS1B handler;
    handler.SetPrnFilter(&filter);
    const std::string output = RunDump(handler, FixtureLog(), InWindow);

    const std::string filterLine = "The following PRNs are filtered: 3\r\r\n";
    ASSERT_EQ(output.compare(0, filterLine.size(), filterLine), 0) << output;
    const std::vector<std::string> lines = SplitDumpLines(output.substr(filterLine.size()));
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

TEST_F(DumpMessageMEAS1BTest, UnsetFilterWritesNoFilterLine) {
    DumpPrnFilter filter;
    DumpMessageMEAS1B handler;
    handler.SetPrnFilter(&filter);
    const std::string output = RunDump(handler, FixtureLog(), InWindow);
    EXPECT_EQ(output.rfind("%MEAS1B: Week\tTimeSec\t", 0), 0u);
    EXPECT_EQ(handler.GetLineCount(), 10);
}
