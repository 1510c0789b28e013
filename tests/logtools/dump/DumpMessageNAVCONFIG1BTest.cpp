/*
 * Tests the NAVCONFIG1B dump handler on configuration frames written field by field in wire order,
 * including two variable-length lists: navigation modes as 32-bit values and mode precedences as
 * bytes, each after an 8-bit count. The fixture holds two valid frames, one with a wrong CRC and
 * one before the 60 s start time. The tests check the golden output, a header of 69 names, and
 * that the lists follow the 67 fixed columns with a tab after every field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageNAVCONFIG1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

// A configuration frame in wire order; the fixed fields get values that tell them apart.
std::string NavConfigFrame(uint32_t towMs, const std::vector<int32_t>& modes,
                           const std::vector<uint8_t>& precedences, uint8_t seed) {
    PayloadBuilder p;
    // A negative value such as -4 goes out as its 32-bit two's-complement pattern.
    p.U8(1).F64(123.25).U8(1).U8(0).U8(1).F64(6.5).U32(uint32_t(-4));
    // The count is one byte, so at most 255 modes can be described.
    p.U8(uint32_t(modes.size()));
    for (int32_t mode : modes) p.U32(uint32_t(mode));
    p.U8(uint32_t(precedences.size()));
    for (uint8_t precedence : precedences) p.U8(precedence);
    p.F64(7.5);
    // Alternating 0 and 1 lets neighbouring flags be told apart in the golden file.
    for (int i = 0; i < 12; ++i) p.U8(uint32_t(i % 2));  // dGPS_In_enabled .. dgpsSrc_noRTK_QJV
    p.U32(30).U32(uint32_t(-1)).U32(120).U32(45);
    p.U8(seed);  // noRTKnav
    p.U32(100).U32(900).U8(1);
    p.F64(10.0).F64(12.5).F64(15.0).F64(99.9);
    p.U16(1023).U8(1).U8(0).F64(5.0).U8(1).U8(0);
    // -2 written as its 16-bit two's-complement pattern.
    p.U16(uint16_t(int16_t(-2))).U16(3);
    p.U8(1).U8(1).U8(0).U8(1).U8(0).U8(1);
    p.F64(0.125);
    p.U8(1).U8(0).U8(1).F32(1.75f).U8(1).U8(2);
    p.U16(513).U8(1).U8(0).U8(1).U8(0).U8(1);
    p.U16(65535).U8(1).U16(258);
    return BuildFrame("[NAVCONFIG1B]", {2100, towMs, 0, 9}, p.Build());
}

std::string NavConfigFixtureLog() {
    // 60000 ms lands exactly on the 60 s start and is kept, the 61000 ms frame fails its CRC,
    // 62000 ms is kept and 9000 ms lies before the start, so two data lines remain.
    return NavConfigFrame(60000, {1, -2, 300}, {5, 0}, 0) + WithWrongCrc(NavConfigFrame(61000, {}, {}, 1)) +
           NavConfigFrame(62000, {}, {}, 2) + NavConfigFrame(9000, {7}, {1}, 3);
}

DumpSettings FromMinuteOne() {
    // Only a start time is set, so no frame is dropped for being late.
    return [](DumpMessageHandler& h) { h.SetStartTime(60.0); };
}

TEST(DumpMessageNAVCONFIG1B, MatchesReviewedGolden) {
    DumpMessageNAVCONFIG1B dumper;
    ExpectMatchesGolden(RunDump(dumper, NavConfigFixtureLog(), FromMinuteOne()), "DumpMessageNAVCONFIG1B.txt");
    // These lines never count towards a file split.
    EXPECT_EQ(dumper.GetLineCount(), 0);
}

TEST(DumpMessageNAVCONFIG1B, HeaderNamesEveryColumnAndBothLists) {
    DumpMessageNAVCONFIG1B dumper;
    // An empty log still produces the header line.
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, "", FromMinuteOne()));
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> names = SplitCells(lines[0]);
    ASSERT_EQ(names.size(), 69u);
    EXPECT_EQ(names[0], "%NAVCONFIG1B: gps_week");
    EXPECT_EQ(names[4], "_2D_manual_ht");
    EXPECT_EQ(names[65], "NUM_NAV_MODES");
    EXPECT_EQ(names[66], "num_mode_precedence");
    EXPECT_EQ(names[67], "NavModes...");
    EXPECT_EQ(names[68], "mode_precedences...");
}

TEST(DumpMessageNAVCONFIG1B, ListsFollowTheFixedColumnsAndEveryFieldEndsWithATab) {
    DumpMessageNAVCONFIG1B dumper;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(dumper, NavConfigFixtureLog(), FromMinuteOne()));
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> withLists = SplitCells(lines[1]);
    // 67 fixed fields, 3 modes and 2 precedences, each with its TAB, so an empty piece at the end.
    ASSERT_EQ(withLists.size(), 67u + 3 + 2 + 1);
    EXPECT_EQ(withLists[65], "3");
    EXPECT_EQ(withLists[66], "2");
    EXPECT_EQ(std::vector<std::string>(withLists.begin() + 67, withLists.end()),
              (std::vector<std::string>{"1", "-2", "300", "5", "0", ""}));
    const std::vector<std::string> empty = SplitCells(lines[2]);
    // 67 fixed fields with no list entries, plus the empty piece after the final tab.
    ASSERT_EQ(empty.size(), 68u);
    EXPECT_EQ(empty[65], "0");
    EXPECT_EQ(empty[66], "0");
    EXPECT_EQ(empty[67], "");
}

}  // namespace
