/*
 * Tests the CODENAVSTATUS1B and PHASENAVSTATUS1B dump handlers, each of which writes one epoch
 * line followed by one line per satellite record. Shared helpers write the compact position and
 * the satellite identity, whose compact variant halves the azimuth into a byte and carries the
 * satellite type in bits 5-7 of the PRN byte. Each log mixes compact and full frames with a
 * wrong-CRC frame and a frame past the 600 s end time; the code log also holds a PVT1B frame and
 * an epoch with no satellites. The tests check goldens, line counts and that satellite cells sit
 * under their own header columns after empty epoch cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/dump/DumpMessageCODENAVSTATUS1B.h"
#include "logtools/dump/DumpMessagePHASENAVSTATUS1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr uint16_t kNavStatusWeek = 2250;
constexpr int32_t kNavStatusUnitsPerDegree = 2048 * 3600;

// The compact position: 1/2048 arc-second angles, an extension byte and millimetres.
void CompactPosition(PayloadBuilder& p, double latDeg, double lonDeg, int32_t heightMm) {
    // For example 51.5 degrees is 379699200 units; going through int32_t keeps the
    // two's-complement bits of negative angles such as -0.125 degrees.
    p.U32(uint32_t(int32_t(latDeg * kNavStatusUnitsPerDegree))).U32(uint32_t(int32_t(lonDeg * kNavStatusUnitsPerDegree)));
    p.U8(0).U32(uint32_t(heightMm));
}

// The leading fields of a satellite record.
struct SatId {
    uint8_t prn;  // compact: with the type in bits 5-7
    uint32_t status;
    uint16_t azimuth;  // compact: sent halved
    uint16_t elevation;
};

void SatIdentity(PayloadBuilder& p, const SatId& id, bool compact) {
    if (compact) {
        // Integer halving drops the low bit of odd azimuths, e.g. 246 goes out as 123.
        p.U8(id.prn).U32(id.status).U8(id.azimuth / 2u).U8(id.elevation);
    } else {
        p.U8(id.prn).U32(id.status).U16(id.azimuth).U16(id.elevation);
    }
}

// --- code navigation status ---

struct CodeSat {
    SatId id;
    uint32_t measUncertainty;  // cm
    int16_t prefit, postfit;   // cm
    uint16_t smoothCount;
    int16_t smoothCorr, ionoCorr, dgpsCorr;  // cm
    uint16_t dgpsAge;                        // 0.1 s
};

void CodeSatRecord(PayloadBuilder& p, const CodeSat& s, bool compact) {
    SatIdentity(p, s.id, compact);
    p.U32(s.measUncertainty).U16(uint16_t(s.prefit)).U16(uint16_t(s.postfit)).U16(s.smoothCount);
    p.U16(uint16_t(s.smoothCorr)).U16(uint16_t(s.ionoCorr)).U16(uint16_t(s.dgpsCorr)).U16(s.dgpsAge);
}

std::string CodeCompactFrame(uint32_t towMs, const std::vector<CodeSat>& sats) {
    PayloadBuilder p;
    p.U8(0x23).U8(2);
    CompactPosition(p, 51.5, -0.125, 45250);
    p.U32(0x8000'0041).U32(0x0000'0007).U32(0x0000'0400).U32(0x0000'0041).U32(0x0000'0003).U32(0);
    // The satellite count is one byte, written before the records it counts.
    p.U8(uint32_t(sats.size()));
    for (const CodeSat& s : sats) CodeSatRecord(p, s, true);
    return BuildFrame("[CODENAVSTATUS1B]", {kNavStatusWeek, towMs, 1, 4}, p.Build());
}

std::string CodeFullFrame(uint32_t towMs, const std::vector<CodeSat>& sats) {
    PayloadBuilder p;
    p.U8(0x01).U8(0).F64(-33.856789123).F64(151.215432198).F64(-12.345);
    p.U32(0x0012'3456).U32(0x0000'00FF).U8(uint32_t(sats.size()));
    for (const CodeSat& s : sats) CodeSatRecord(p, s, false);
    return BuildFrame("[CODENAVSTATUS1B]", {kNavStatusWeek, towMs, 0, 3}, p.Build());
}

const CodeSat kGps12{{12, 0x1F, 246, 37}, 150, -25, 7, 300, -120, 455, -1, 25};
// The PRN byte is type 3 in bits 5-7 with number 13, shown as 133; the fields hold 16-bit extremes
// such as 65535, -32768 and 32767.
const CodeSat kSbas133{{(3 << 5) | 13, 0x3, 100, 20}, 999, 1234, -1234, 65535, 0, -32768, 32767, 600};
const CodeSat kFull3{{3, 0xABCDEF01, 359, 90}, 4294967, 1, -1, 0, 5, -5, 10, 1};

std::string CodeLog() {
    // Three frames are dumped: the compact one with two satellites, the full one with one and the
    // compact one with none; the wrong-CRC, PVT1B and 700000 ms frames are skipped.
    return CodeCompactFrame(200000, {kGps12, kSbas133}) + WithWrongCrc(CodeCompactFrame(200500, {kGps12})) +
           CodeFullFrame(201000, {kFull3}) +
           BuildFrame("[PVT1B]", {kNavStatusWeek, 201000, 0, 5}, std::string(91, '\0')) +
           CodeCompactFrame(202250, {}) + CodeFullFrame(700000, {kFull3});
}

DumpSettings Window() {
    // 600 s drops only the frames at 700000 ms.
    return [](DumpMessageHandler& h) { h.SetEndTime(600.0); };
}

TEST(DumpMessageCODENAVSTATUS1B, MatchesReviewedGolden) {
    DumpMessageCODENAVSTATUS1B dumper;
    ExpectMatchesGolden(RunDump(dumper, CodeLog(), Window()), "DumpMessageCODENAVSTATUS1B.txt");
    // Epochs of 2, 1 and 0 satellites.
    EXPECT_EQ(dumper.GetLineCount(), 3 + 2 + 1);
}

TEST(DumpMessageCODENAVSTATUS1B, SatelliteLinesSitUnderTheirColumns) {
    DumpMessageCODENAVSTATUS1B dumper;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, CodeLog(), Window()));
    ASSERT_EQ(lines.size(), 7u);
    const std::vector<std::string> header = SplitCells(lines[0]);
    ASSERT_EQ(header.size(), 28u);
    EXPECT_EQ(header[0], "%CODENAVSTATUS1B: gps_week");
    EXPECT_EQ(header[15], "PRN");
    const std::vector<std::string> epoch = SplitCells(lines[1]);
    // An epoch line has 15 cells, the last being the satellite count.
    ASSERT_EQ(epoch.size(), 15u);
    EXPECT_EQ(epoch[14], "2");
    const std::vector<std::string> sbas = SplitCells(lines[3]);
    ASSERT_EQ(sbas.size(), 28u);
    // Satellite lines leave the 15 epoch cells empty so their values sit under the satellite
    // columns.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(sbas[i], "") << "cell " << i;
    EXPECT_EQ(sbas[15], "133");  // an SBAS PRN less 120 in the compact record
    EXPECT_EQ(sbas[16], "3");
    // The epoch without satellites is a single line and the last one.
    EXPECT_EQ(SplitCells(lines[6]).size(), 15u);
    EXPECT_EQ(SplitCells(lines[6])[14], "0");
}

// --- phase navigation status ---

struct PhaseSat {
    SatId id;
    uint16_t rcCode, rcPhase, amb, ambSigma, dgpsCorr, ionoCorr, corrAge;  // raw 16 bits
};

void PhaseSatRecord(PayloadBuilder& p, const PhaseSat& s, bool compact) {
    SatIdentity(p, s.id, compact);
    p.U16(s.rcCode).U16(s.rcPhase).U16(s.amb).U16(s.ambSigma).U16(s.dgpsCorr).U16(s.ionoCorr).U16(s.corrAge);
}

void PhaseCounters(PayloadBuilder& p, int unusedWords) {
    p.U16(1800).U8(9).U8(10).U8(8).U8(3);
    // The number of filler bytes differs between layouts: 12 for compact and 4 for full frames.
    for (int i = 0; i < unusedWords; ++i) p.U8(0xEE);
    p.U8(0xEE).U8(4).U8(2).U8(15);
}

void PhaseTail(PayloadBuilder& p, size_t sats) {
    // -2345 is written as its 16-bit pattern, and the last byte is the number of satellite records
    // that follow.
    p.U16(1250).U16(uint16_t(int16_t(-2345))).U16(40).U16(1).U16(7).U16(300).U8(uint32_t(sats));
}

std::string PhaseCompactFrame(uint32_t towMs, const std::vector<PhaseSat>& sats) {
    PayloadBuilder p;
    CompactPosition(p, 37.25, -122.5, -1500);
    p.U16(20).U16(31).U16(1024);  // RMS, 1/1024 m
    PhaseCounters(p, 12);
    // Three 32-bit words in the compact layout where the full layout has one.
    p.U32(0x0000'1234).U32(0x0000'00F0).U32(0x0000'0001);
    PhaseTail(p, sats.size());
    for (const PhaseSat& s : sats) PhaseSatRecord(p, s, true);
    return BuildFrame("[PHASENAVSTATUS1B]", {kNavStatusWeek, towMs, 1, 8}, p.Build());
}

std::string PhaseFullFrame(uint32_t towMs, const std::vector<PhaseSat>& sats) {
    PayloadBuilder p;
    // The full layout sends the position as doubles and the RMS values as floats.
    p.F64(37.123456).F64(-122.654321).F64(12.005);
    p.F32(0.015f).F32(0.0249f).F32(1.5f);
    PhaseCounters(p, 4);
    p.U32(0x8000'0000);
    PhaseTail(p, sats.size());
    for (const PhaseSat& s : sats) PhaseSatRecord(p, s, false);
    return BuildFrame("[PHASENAVSTATUS1B]", {kNavStatusWeek, towMs, 0, 2}, p.Build());
}

// RC code -1.5 m, RC phase 0.004 m, ambiguity -32.768 m, sigma 65.535 m, corrections 1 mm and
// -1 mm, correction age 12 s.
const PhaseSat kPhase7{{7, 0x0F, 180, 45}, uint16_t(int16_t(-1500)), 4, 0x8000, 0xFFFF, 1, 0xFFFF, 12};
// Type 3 in bits 5-7 with number 9; its correction age of 65535 shows how large unscaled values
// print.
const PhaseSat kPhase129{{(3 << 5) | 9, 0x1, 358, 8}, 2500, uint16_t(int16_t(-2500)), 0x7FFF, 0, 0, 0, 65535};
const PhaseSat kPhase22{{22, 0xFFFFFFFF, 300, 89}, 0, 0, 0, 1000, 0, 0, 0};

std::string PhaseLog() {
    // Only the compact frame at 200000 ms and the full frame at 201000 ms are dumped, giving 3 + 2
    // lines.
    return PhaseCompactFrame(200000, {kPhase7, kPhase129}) +
           WithWrongCrc(PhaseFullFrame(200500, {kPhase22})) + PhaseFullFrame(201000, {kPhase22}) +
           PhaseCompactFrame(700000, {kPhase7});
}

TEST(DumpMessagePHASENAVSTATUS1B, MatchesReviewedGolden) {
    DumpMessagePHASENAVSTATUS1B dumper;
    ExpectMatchesGolden(RunDump(dumper, PhaseLog(), Window()), "DumpMessagePHASENAVSTATUS1B.txt");
    EXPECT_EQ(dumper.GetLineCount(), 3 + 2);
}

TEST(DumpMessagePHASENAVSTATUS1B, SatelliteValuesAreSignedThousandths) {
    DumpMessagePHASENAVSTATUS1B dumper;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, PhaseLog(), Window()));
    ASSERT_EQ(lines.size(), 6u);
    // 39 header columns, of which the epoch line fills the first 27.
    EXPECT_EQ(SplitCells(lines[0]).size(), 39u);
    EXPECT_EQ(SplitCells(lines[1]).size(), 27u);
    const std::vector<std::string> sat = SplitCells(lines[2]);
    ASSERT_EQ(sat.size(), 39u);
    for (int i = 0; i < 27; ++i) EXPECT_EQ(sat[i], "") << "cell " << i;
    EXPECT_EQ(sat[27], "7");
    EXPECT_EQ(sat[32], "-1.50");   // RCCode
    // 4 thousandths is 0.004 m, which rounds to 0.00.
    EXPECT_EQ(sat[33], "0.00");    // RCPhase 0.004
    // 0x8000 read as signed is -32768, i.e. -32.768 m, printed as -32.77.
    EXPECT_EQ(sat[34], "-32.77");  // Amb
    EXPECT_EQ(sat[35], "65.53");   // AmbSigma, unsigned; 65.535 is held just below
    EXPECT_EQ(sat[36], "0.00");
    // 0xFFFF read as signed is -1, so -0.001 m prints with its sign as -0.00.
    EXPECT_EQ(sat[37], "-0.00");
    EXPECT_EQ(sat[38], "12.00");  // CorrAge unscaled
    // The second satellite line of the first epoch is kPhase129, whose age of 65535 is printed
    // unscaled.
    EXPECT_EQ(SplitCells(lines[3])[38], "65535.00");
}

}  // namespace
