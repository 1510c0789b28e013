/*
 * Tests the RTKSTATUS1B dump handler on its full form, which carries only the GPS masks and 16-bit
 * satellite counts, and its compact form, which packs the solution and DGPS modes into one byte,
 * narrows the counts to 8 bits and includes only the mask groups set in its flag byte. One
 * RtkStatus value feeds both builders, so the same status can be compared across forms. Compact
 * lines gain GLONASS and SBAS mask columns, and a group that is absent prints as zeros.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "logtools/dump/DumpMessageRTKSTATUS1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

struct Masks {
    // The three 32-bit masks of one constellation, written in the order l1, l2, wl.
    uint32_t l1, l2, wl;
};

struct RtkStatus {
    uint8_t navStatus, posSolMode, dgpsMode;
    uint16_t refStation, trackedBase, trackedRover, usedL1, usedL2, searchFlag;
    uint32_t searchDuration;
    Masks gps, glonass, sbas;
    int32_t baseN, baseE, baseU;  // 1/2048 m
    uint16_t corrAge;             // 1/100 s
};

// Full form: the GPS masks only, 16-bit counts.
std::string FullFrame(uint32_t towMs, const RtkStatus& s) {
    PayloadBuilder p;
    p.U8(s.navStatus)
        .U8(s.posSolMode)
        .U8(s.dgpsMode)
        .U16(s.refStation)
        .U16(s.trackedBase)
        .U16(s.trackedRover);
    p.U16(s.usedL1).U16(s.usedL2).U16(s.searchFlag).U32(s.searchDuration);
    p.U32(s.gps.l1).U32(s.gps.l2).U32(s.gps.wl);
    p.U32(uint32_t(s.baseN)).U32(uint32_t(s.baseE)).U32(uint32_t(s.baseU)).U16(s.corrAge);
    return BuildFrame("[RTKSTATUS1B]", {1316, towMs, 0, 3}, p.Build());
}

// Compact form: packed modes, 8-bit counts, and the mask groups its flag byte announces.
std::string CompactFrame(uint32_t towMs, const RtkStatus& s, uint8_t maskFlags) {
    PayloadBuilder p;
    // The solution mode goes in the high nibble and the DGPS mode in the low one, e.g. 4 << 4 | 2
    // = 0x42, so both must be below 16.
    p.U8(s.navStatus).U8(uint32_t(s.posSolMode) << 4 | s.dgpsMode).U16(s.refStation);
    p.U8(s.trackedBase).U8(s.trackedRover).U8(s.usedL1).U8(s.usedL2).U16(s.searchFlag).U32(s.searchDuration);
    p.U8(maskFlags);
    // Flag bits 0x01, 0x02 and 0x10 announce GPS, GLONASS and SBAS groups; groups are written in
    // that order, only if their bit is set.
    const std::pair<uint8_t, Masks> groups[] = {{0x01, s.gps}, {0x02, s.glonass}, {0x10, s.sbas}};
    for (const auto& [flag, masks] : groups) {
        if (maskFlags & flag) p.U32(masks.l1).U32(masks.l2).U32(masks.wl);
    }
    p.U32(uint32_t(s.baseN)).U32(uint32_t(s.baseE)).U32(uint32_t(s.baseU)).U16(s.corrAge);
    return BuildFrame("[RTKSTATUS1B]", {1316, towMs, 1, 2}, p.Build());
}

// At 1/2048 m, 2528256 is 1234.5 m and baseU of 1 is 0.000488 m; corrAge 150 is 1.50 s.
const RtkStatus kFixedRtk = {.navStatus = 1,
                          .posSolMode = 4,
                          .dgpsMode = 2,
                          .refStation = 1023,
                          .trackedBase = 14,
                          .trackedRover = 16,
                          .usedL1 = 12,
                          .usedL2 = 11,
                          .searchFlag = 3,
                          .searchDuration = 4500,
                          .gps = {0x8020A4C1, 0x0020A4C0, 0x8020A4C1},
                          .glonass = {0x00FFFF01, 0x0000FF01, 0x00FFFF00},
                          .sbas = {0x00000004, 0x00000000, 0x00000004},
                          .baseN = 2528256,  // 1234.5 m
                          .baseE = -20992,   // -10.25 m
                          .baseU = 1,
                          .corrAge = 150};

// A full-form frame, compact frames with all mask groups and with the GLONASS group only, a
// damaged frame and one after the window end.
std::string RtkStatusFixtureLog() {
    std::string log = FullFrame(518400000, kFixedRtk);
    // 0x13 sets all three group bits.
    log += CompactFrame(518401000, kFixedRtk, 0x13);
    log += WithWrongCrc(FullFrame(518401500, kFixedRtk));
    RtkStatus floating = kFixedRtk;
    floating.navStatus = 0;
    floating.posSolMode = 3;
    // -4096 / 2048 = -2.0 m.
    floating.baseN = -4096;
    // 65535 hundredths print as 655.35 s.
    floating.corrAge = 65535;
    // Only the GLONASS group is present, so the GPS and SBAS mask columns of this line read 0.
    log += CompactFrame(518402000, floating, 0x02);
    // Past the window end, like the wrong-CRC frame before it, so three records are dumped.
    log += FullFrame(518700000, kFixedRtk);
    return log;
}

}  // namespace

TEST(DumpMessageRTKSTATUS1B, MatchesGolden) {
    DumpMessageRTKSTATUS1B handler;
    const std::string output = RunDump(handler, RtkStatusFixtureLog(), InWindow);
    ExpectMatchesGolden(output, "DumpMessageRTKSTATUS1B.txt");
    EXPECT_EQ(handler.GetLineCount(), 3);
}

TEST(DumpMessageRTKSTATUS1B, OnlyTheCompactFormShowsGlonassAndSbasMasks) {
    DumpMessageRTKSTATUS1B handler;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(handler, RtkStatusFixtureLog(), InWindow));
    ASSERT_EQ(lines.size(), 4u);
    // Twenty shared columns plus three GLONASS and three SBAS mask columns.
    EXPECT_EQ(SplitCells(lines[0]).size(), 26u);
    // The third cell carries the frame header's last field, 3 for full frames and 2 for compact
    // ones, and masks print as ten zero-padded hex digits.
    EXPECT_EQ(
        lines[1],
        "1316\t518400.0000\t3\t1\t4\t2\t1023\t14\t16\t12\t11\t3\t4500\t008020A4C1\t000020A4C0\t008020A4C1\t"
        "1234.500000\t-10.250000\t0.000488\t1.50");
    EXPECT_EQ(
        lines[2],
        "1316\t518401.0000\t2\t1\t4\t2\t1023\t14\t16\t12\t11\t3\t4500\t008020A4C1\t000020A4C0\t008020A4C1\t"
        "1234.500000\t-10.250000\t0.000488\t1."
        "50\t0000FFFF01\t000000FF01\t0000FFFF00\t0000000004\t0000000000\t"
        "0000000004");
    // Without the GPS group its masks read 0.
    EXPECT_EQ(
        lines[3],
        "1316\t518402.0000\t2\t0\t3\t2\t1023\t14\t16\t12\t11\t3\t4500\t0000000000\t0000000000\t0000000000\t"
        "-2.000000\t-10.250000\t0.000488\t655."
        "35\t0000FFFF01\t000000FF01\t0000FFFF00\t0000000000\t0000000000\t"
        "0000000000");
}
