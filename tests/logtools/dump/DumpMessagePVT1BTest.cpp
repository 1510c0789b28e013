#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/dump/DumpMessagePVT1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"

namespace {

constexpr uint16_t kPvtWeek = 2200;

std::string FullFrame(uint32_t towMs, const PvtFullValues& v) {
    return BuildFrame("[PVT1B]", {kPvtWeek, towMs, 0, 5}, PvtFullPayload(v));
}

// Form 1 compact, form 2 compact followed by NavSts2.
std::string CompactFrame(uint32_t towMs, uint8_t form, const PvtCompactValues& v) {
    return BuildFrame("[PVT1B]", {kPvtWeek, towMs, form, 7}, PvtCompactPayload(v));
}

// 2048 units per arc-second times 3600 arc-seconds gives 7372800 units per degree; 120 degrees is
// 884736000, inside the int32 range.
constexpr int32_t kUnitsPerDegree = 2048 * 3600;

PvtCompactValues SampleCompact() {
    PvtCompactValues v;
    v.navSts = 0x35;                           // valid, 3-D, datum 3
    v.latitude = 45 * kUnitsPerDegree + 2048;  // 45 degrees and 1 arc-second
    v.longitude = -120 * kUnitsPerDegree;
    v.htMm = 101250;
    // Read as a 24-bit signed value, 0xFF8600 is -31232, which at 1/1024 m gives -30.5 m; 102 for
    // latDev gives 102/1024 = 0.0996 m the same way.
    v.geoidSeparation = 0xFF8600;  // -30.5 m
    v.latDev = 102;                // 0.0996 m
    v.lonDev = 103;
    v.htDev = 3072;
    v.nDop = 8;
    v.eDop = 6;
    v.uDop = 14;
    // 0x000C00 is 3072, or 3 m/s at 1/1024; 0xFFF000 is -4096 as 24 bits, or -4 m/s.
    v.nVel = 0x000C00;  // 3 m/s
    v.eVel = 0xFFF000;  // -4 m/s
    v.uVel = 0x000200;
    v.numSatsTracked = 17;
    v.packedNavMode = 0x23;  // nav mode 2, source 3
    v.corrAge = 25;
    v.baseSiteId = 4660;
    v.fom = 7;
    v.navStatus = 1;
    v.nSetCorr = -12;
    v.eSetCorr = 34;
    v.uSetCorr = -1000;
    v.maskFlags = 0x13;
    v.masks[0] = 0x8000'0101;
    v.masks[1] = 0x0000'0F0F;
    v.masks[2] = 0x0000'0007;
    v.masks[3] = 0x0000'0003;
    v.masks[4] = 0x0000'0400;
    v.masks[5] = 0;
    return v;
}

// The sample full record moved near the truth position.
PvtFullValues SampleFull() {
    PvtFullValues v = SamplePvtFullValues();
    v.lat = 45.0001;
    v.lon = -119.9998;
    // 0.5 m below the truth height of 100 m.
    v.ht = 99.5f;
    return v;
}

// Compact, damaged, full, another message, compact with NavSts2 and no valid fix, and one
// record after the window.
std::string PvtFixtureLog() {
    PvtCompactValues noFix = SampleCompact();
    noFix.navSts = 0x04;  // 3-D flag without a valid fix
    noFix.navStatus = 2;
    noFix.packedNavMode = 0x01;
    noFix.maskFlags = 0x02;
    noFix.navSts2 = 0x11;
    // The wrong-CRC frame and the PVT2B frame are skipped, and the 400000 ms frame lies past the
    // 300 s end time, so three data lines remain: compact, full, then the form-2 compact one.
    return CompactFrame(100000, 1, SampleCompact()) + WithWrongCrc(CompactFrame(101000, 1, SampleCompact())) +
           FullFrame(102000, SampleFull()) +
           BuildFrame("[PVT2B]", {kPvtWeek, 102500, 0, 5}, std::string(91, '\0')) +
           CompactFrame(103500, 2, noFix) + CompactFrame(400000, 1, SampleCompact());
}

DumpSettings FixtureSettings() {
    return [](DumpMessageHandler& h) {
        h.SetMessageName("[PVT1B]");
        h.SetEndTime(300.0);
        // The first compact record sits exactly 1 arc-second north of and 1.25 m above this point.
        h.SetTruthPosition(45.0, -120.0, 100.0);
    };
}

TEST(DumpMessagePVT1B, MatchesReviewedGolden) {
    DumpMessagePVT1B dumper;
    ExpectMatchesGolden(RunDump(dumper, PvtFixtureLog(), FixtureSettings()), "DumpMessagePVT1B.txt");
    EXPECT_EQ(dumper.GetLineCount(), 3);
}

TEST(DumpMessagePVT1B, CompactLinesHave46ColumnsAndFullLines35UnderOneHeader) {
    DumpMessagePVT1B dumper;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, PvtFixtureLog(), FixtureSettings()));
    // Header plus the three accepted records.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(SplitCells(lines[0]).size(), 46u);
    EXPECT_EQ(SplitCells(lines[1]).size(), 46u);
    // The full record is the only line with 35 cells.
    EXPECT_EQ(SplitCells(lines[2]).size(), 35u);
    EXPECT_EQ(SplitCells(lines[3]).size(), 46u);
    EXPECT_EQ(lines[0].rfind("%PVT1B: gps_week\t", 0), 0u);
    EXPECT_EQ(SplitCells(lines[0]).back(), "NavSts2");
}

TEST(DumpMessagePVT1B, OffsetsFromTheTruthPositionInMetres) {
    DumpMessagePVT1B dumper;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, PvtFixtureLog(), FixtureSettings()));
    ASSERT_EQ(lines.size(), 4u);
    // 1 arc-second north of the truth point on a 6378137 m sphere, 1.25 m up.
    const std::vector<std::string> compact = SplitCells(lines[1]);
    EXPECT_EQ(compact[3], "30.922081");
    // The record's longitude equals the truth longitude, so the east offset is zero.
    EXPECT_EQ(compact[4], "0.000000");
    // 101250 mm is 101.25 m, 1.25 m above the 100 m truth height.
    EXPECT_EQ(compact[5], "1.250000");
    // A record without a valid fix (nav status 2) has no offsets.
    const std::vector<std::string> noFix = SplitCells(lines[3]);
    EXPECT_EQ(noFix[3], "0.000000");
    EXPECT_EQ(noFix[4], "0.000000");
    EXPECT_EQ(noFix[5], "0.000000");
}

TEST(DumpMessagePVT1B, NoOffsetsWhenAnyTruthCoordinateIsZero) {
    // Each row zeroes at least one coordinate, the first row all three.
    const double truths[][3] = {{0, 0, 0}, {45.0, -120.0, 0.0}, {0.0, -120.0, 100.0}, {45.0, 0.0, 100.0}};
    for (const auto& truth : truths) {
        DumpMessagePVT1B dumper;
        const std::vector<std::string> lines =
            SplitDumpLines(RunDump(dumper, PvtFixtureLog(), [&](DumpMessageHandler& h) {
                h.SetTruthPosition(truth[0], truth[1], truth[2]);
            }));
        ASSERT_GE(lines.size(), 2u);
        const std::vector<std::string> cells = SplitCells(lines[1]);
        EXPECT_EQ(cells[3] + " " + cells[4] + " " + cells[5], "0.000000 0.000000 0.000000")
            << truth[0] << " " << truth[1] << " " << truth[2];
    }
}

TEST(DumpMessagePVT1B, MatlabHeaderStartsWithTwoPercentSigns) {
    DumpMessagePVT1B dumper;
    // With an empty log only the header is written.
    const std::string output = RunDump(dumper, "", [](DumpMessageHandler& h) { h.SetMatlabFormat(true); });
    EXPECT_EQ(output.rfind("%%PVT1B: gps_week\tgps_secs\t", 0), 0u);
    // The header ends with NavSts2 and a CR LF pair.
    EXPECT_EQ(output.substr(output.size() - 10), "\tNavSts2\r\n");
}

TEST(DumpMessagePVT1B, AccuracyIndexColumnFollowsTheDeviations) {
    PvtCompactValues coarse = SampleCompact();
    coarse.latDev = 3 * 1024;  // 3 m
    coarse.lonDev = 0;
    PvtCompactValues fineMode0 = SampleCompact();
    fineMode0.packedNavMode = 0x03;
    // Only one value changes in each record: the sample, a coarser latitude deviation, a nav mode
    // of 0, and a full record last.
    const std::string log = CompactFrame(1000, 1, SampleCompact()) + CompactFrame(2000, 1, coarse) +
                            CompactFrame(3000, 1, fineMode0) + FullFrame(4000, SampleFull());
    DumpMessagePVT1B dumper;
    // No settings are passed, so all four records are dumped without a time window.
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, log));
    ASSERT_EQ(lines.size(), 5u);
    const char* expected[] = {"10", "1", "3", "1"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SplitCells(lines[1 + i])[16], expected[i]) << "record " << i;
}

}  // namespace
