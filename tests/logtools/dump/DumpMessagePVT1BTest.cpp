#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/dump/DumpMessagePVT1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/logtools/dump/WrongCrcFrame.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr uint16_t kWeek = 2200;

struct FullValues {
    uint8_t navStatus = 1;
    uint8_t datumIdNum = 0;
    double lat = 0, lon = 0;
    float ht = 0, geoidSeparation = 0, latDev = 0, lonDev = 0, htDev = 0;
    float nDop = 0, eDop = 0, uDop = 0, nVel = 0, eVel = 0, uVel = 0;
    uint8_t gpsNumUsedPos = 0;
    uint32_t gpsSatsUsedPos = 0;
    uint8_t gpsNumUsedVel = 0;
    uint32_t gpsSatsUsedVel = 0;
    uint8_t numSatsTracked = 0, navMode = 0, dgpsCorrSource = 0;
    uint16_t corrAge = 0, baseSiteId = 0;
    float nSetCorr = 0, eSetCorr = 0, uSetCorr = 0;
};

std::string FullFrame(uint32_t towMs, const FullValues& v) {
    PayloadBuilder b;
    b.U8(v.navStatus).U8(v.datumIdNum).F64(v.lat).F64(v.lon);
    b.F32(v.ht).F32(v.geoidSeparation).F32(v.latDev).F32(v.lonDev).F32(v.htDev);
    b.F32(v.nDop).F32(v.eDop).F32(v.uDop).F32(v.nVel).F32(v.eVel).F32(v.uVel);
    b.U8(v.gpsNumUsedPos).U32(v.gpsSatsUsedPos).U8(v.gpsNumUsedVel).U32(v.gpsSatsUsedVel);
    b.U8(v.numSatsTracked).U8(v.navMode).U8(v.dgpsCorrSource).U16(v.corrAge).U16(v.baseSiteId);
    b.F32(v.nSetCorr).F32(v.eSetCorr).F32(v.uSetCorr);
    return BuildFrame("[PVT1B]", {kWeek, towMs, 0, 5}, b.Build());
}

// Compact fields in wire units; masks follow for the groups flagged in maskFlags.
struct CompactValues {
    uint8_t navSts = 0x35;  // valid, 3-D, datum 3
    int32_t latitude = 0, longitude = 0;
    uint8_t extension = 0;
    int32_t htMm = 0;
    uint32_t geoidSeparation = 0;  // 24 bits, 1/1024 m
    uint16_t latDev = 0, lonDev = 0, htDev = 0;
    uint8_t nDop = 0, eDop = 0, uDop = 0;
    uint32_t nVel = 0, eVel = 0, uVel = 0;  // 24 bits, 1/1024 m/s
    uint8_t numSatsTracked = 0, packedNavMode = 0;
    uint16_t corrAge = 0, baseSiteId = 0;
    uint8_t fom = 0, navStatus = 1;
    int16_t nSetCorr = 0, eSetCorr = 0, uSetCorr = 0;
    uint8_t maskFlags = 0;
    uint32_t masks[6] = {};  // GPS, GLONASS, SBAS; position then velocity
};

// form 1 compact, form 2 compact followed by NavSts2.
std::string CompactFrame(uint32_t towMs, uint8_t form, const CompactValues& v, uint8_t navSts2 = 0) {
    PayloadBuilder b;
    b.U8(v.navSts).U32(uint32_t(v.latitude)).U32(uint32_t(v.longitude)).U8(v.extension).U32(uint32_t(v.htMm));
    b.U24(v.geoidSeparation).U16(v.latDev).U16(v.lonDev).U16(v.htDev).U8(v.nDop).U8(v.eDop).U8(v.uDop);
    b.U24(v.nVel).U24(v.eVel).U24(v.uVel).U8(v.numSatsTracked).U8(v.packedNavMode).U16(v.corrAge);
    b.U16(v.baseSiteId).U8(v.fom).U8(v.navStatus);
    b.U16(uint16_t(v.nSetCorr)).U16(uint16_t(v.eSetCorr)).U16(uint16_t(v.uSetCorr)).U8(v.maskFlags);
    const uint8_t flags[] = {0x01, 0x02, 0x10};
    for (int group = 0; group < 3; ++group) {
        if (v.maskFlags & flags[group]) b.U32(v.masks[2 * group]).U32(v.masks[2 * group + 1]);
    }
    if (form == 2) b.U8(navSts2);
    return BuildFrame("[PVT1B]", {kWeek, towMs, form, 7}, b.Build());
}

constexpr int32_t kUnitsPerDegree = 2048 * 3600;

CompactValues SampleCompact() {
    CompactValues v;
    v.latitude = 45 * kUnitsPerDegree + 2048;  // 45 degrees and 1 arc-second
    v.longitude = -120 * kUnitsPerDegree;
    v.htMm = 101250;
    v.geoidSeparation = 0xFF8600;  // -30.5 m
    v.latDev = 102;                // 0.0996 m
    v.lonDev = 103;
    v.htDev = 3072;
    v.nDop = 8;
    v.eDop = 6;
    v.uDop = 14;
    v.nVel = 0x000C00;  // 3 m/s
    v.eVel = 0xFFF000;  // -4 m/s
    v.uVel = 0x000200;
    v.numSatsTracked = 17;
    v.packedNavMode = 0x23;  // nav mode 2, source 3
    v.corrAge = 25;
    v.baseSiteId = 4660;
    v.fom = 7;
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

FullValues SampleFull() {
    FullValues v;
    v.datumIdNum = 6;
    v.lat = 45.0001;
    v.lon = -119.9998;
    v.ht = 99.5f;
    v.geoidSeparation = -47.5f;
    v.latDev = 0.75f;
    v.lonDev = 0.625f;
    v.htDev = 1.5f;
    v.nDop = 0.8f;
    v.eDop = 0.6f;
    v.uDop = 1.4f;
    v.nVel = -1.25f;
    v.eVel = 2.5f;
    v.uVel = 0.125f;
    v.gpsNumUsedPos = 9;
    v.gpsSatsUsedPos = 0x8000'0101;
    v.gpsNumUsedVel = 8;
    v.gpsSatsUsedVel = 0x0000'0F0F;
    v.numSatsTracked = 14;
    v.navMode = 4;
    v.dgpsCorrSource = 2;
    v.corrAge = 37;
    v.baseSiteId = 1023;
    v.nSetCorr = 0.012f;
    v.eSetCorr = -0.007f;
    v.uSetCorr = 0.25f;
    return v;
}

// Compact, damaged, full, another message, compact with NavSts2 and no valid fix, and one
// record after the window.
std::string FixtureLog() {
    CompactValues noFix = SampleCompact();
    noFix.navSts = 0x04;  // 3-D flag without a valid fix
    noFix.navStatus = 2;
    noFix.packedNavMode = 0x01;
    noFix.maskFlags = 0x02;
    return CompactFrame(100000, 1, SampleCompact()) + WithWrongCrc(CompactFrame(101000, 1, SampleCompact())) +
           FullFrame(102000, SampleFull()) +
           BuildFrame("[PVT2B]", {kWeek, 102500, 0, 5}, std::string(91, '\0')) +
           CompactFrame(103500, 2, noFix, 0x11) + CompactFrame(400000, 1, SampleCompact());
}

DumpSettings FixtureSettings() {
    return [](DumpMessageHandler& h) {
        h.SetMessageName("[PVT1B]");
        h.SetEndTime(300.0);
        h.SetTruthPosition(45.0, -120.0, 100.0);
    };
}

TEST(DumpMessagePVT1B, MatchesReviewedGolden) {
    DumpMessagePVT1B dumper;
    ExpectMatchesGolden(RunDump(dumper, FixtureLog(), FixtureSettings()), "DumpMessagePVT1B.txt");
    EXPECT_EQ(dumper.GetLineCount(), 3);
}

TEST(DumpMessagePVT1B, CompactLinesHave46ColumnsAndFullLines35UnderOneHeader) {
    DumpMessagePVT1B dumper;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, FixtureLog(), FixtureSettings()));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(SplitCells(lines[0]).size(), 46u);
    EXPECT_EQ(SplitCells(lines[1]).size(), 46u);
    EXPECT_EQ(SplitCells(lines[2]).size(), 35u);
    EXPECT_EQ(SplitCells(lines[3]).size(), 46u);
    EXPECT_EQ(lines[0].rfind("%PVT1B: gps_week\t", 0), 0u);
    EXPECT_EQ(SplitCells(lines[0]).back(), "NavSts2");
}

TEST(DumpMessagePVT1B, OffsetsFromTheTruthPositionInMetres) {
    DumpMessagePVT1B dumper;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, FixtureLog(), FixtureSettings()));
    ASSERT_EQ(lines.size(), 4u);
    // 1 arc-second north of the truth point on a 6378137 m sphere, 1.25 m up.
    const std::vector<std::string> compact = SplitCells(lines[1]);
    EXPECT_EQ(compact[3], "30.922081");
    EXPECT_EQ(compact[4], "0.000000");
    EXPECT_EQ(compact[5], "1.250000");
    // A record without a valid fix (nav status 2) has no offsets.
    const std::vector<std::string> noFix = SplitCells(lines[3]);
    EXPECT_EQ(noFix[3], "0.000000");
    EXPECT_EQ(noFix[4], "0.000000");
    EXPECT_EQ(noFix[5], "0.000000");
}

TEST(DumpMessagePVT1B, NoOffsetsWhenAnyTruthCoordinateIsZero) {
    const double truths[][3] = {{0, 0, 0}, {45.0, -120.0, 0.0}, {0.0, -120.0, 100.0}, {45.0, 0.0, 100.0}};
    for (const auto& truth : truths) {
        DumpMessagePVT1B dumper;
        const std::vector<std::string> lines =
            SplitDumpLines(RunDump(dumper, FixtureLog(), [&](DumpMessageHandler& h) {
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
    const std::string output = RunDump(dumper, "", [](DumpMessageHandler& h) { h.SetMatlabFormat(true); });
    EXPECT_EQ(output.rfind("%%PVT1B: gps_week\tgps_secs\t", 0), 0u);
    EXPECT_EQ(output.substr(output.size() - 10), "\tNavSts2\r\n");
}

TEST(DumpMessagePVT1B, AccuracyIndexColumnFollowsTheDeviations) {
    CompactValues coarse = SampleCompact();
    coarse.latDev = 3 * 1024;  // 3 m
    coarse.lonDev = 0;
    CompactValues fineMode0 = SampleCompact();
    fineMode0.packedNavMode = 0x03;
    const std::string log = CompactFrame(1000, 1, SampleCompact()) + CompactFrame(2000, 1, coarse) +
                            CompactFrame(3000, 1, fineMode0) + FullFrame(4000, SampleFull());
    DumpMessagePVT1B dumper;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, log));
    ASSERT_EQ(lines.size(), 5u);
    const char* expected[] = {"10", "1", "3", "1"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SplitCells(lines[1 + i])[16], expected[i]) << "record " << i;
}

}  // namespace
