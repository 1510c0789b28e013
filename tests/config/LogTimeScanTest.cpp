#include <gtest/gtest.h>

#include <string>

#include "playback/LogTimeScan.h"
#include "tests/support/GeneratedLog.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/TempFile.h"

namespace {

constexpr uint16_t kScanWeek = 2400;
constexpr uint32_t kStartMs = 300'000'000;

LogTimeScan::Span ScanOf(const std::string& bytes, const std::string& name = "[PVT1B]") {
    TempFile file(bytes);
    LogTimeScan scan(file.OpenForReading(), name);
    LogTimeScan::Span span;
    EXPECT_TRUE(scan.ScanSpan(&span));
    return span;
}

LogTimeScan::Jump JumpIn(const std::string& bytes, uint32_t second) {
    TempFile file(bytes);
    LogTimeScan scan(file.OpenForReading(), "[PVT1B]");
    LogTimeScan::Span span;
    EXPECT_TRUE(scan.ScanSpan(&span));
    return scan.FindJump(span, second);
}

struct SpanCase {
    const char* what;
    int epochs;
    size_t filler;
};

class LogSpan : public ::testing::TestWithParam<SpanCase> {};

TEST_P(LogSpan, FindsTheFirstAndLastTimeOfTheMessage) {
    const GeneratedLog log = GeneratedLog::Pvt(kScanWeek, kStartMs, GetParam().epochs, 1000, GetParam().filler);
    const LogTimeScan::Span span = ScanOf(log.bytes);
    ASSERT_TRUE(span.found);
    EXPECT_EQ(span.startWeek, kScanWeek);
    EXPECT_EQ(span.startMs, kStartMs);
    EXPECT_EQ(span.endWeek, log.pvts.back().week);
    EXPECT_EQ(span.endMs, log.pvts.back().towMs);
}

INSTANTIATE_TEST_SUITE_P(Table, LogSpan,
                         ::testing::Values(SpanCase{"under 1 MiB", 600, 500},
                                           SpanCase{"over 1 MiB", 3000, 600}, SpanCase{"one frame", 1, 0},
                                           // Filler of ~2 KiB per epoch: frames straddle every buffer edge.
                                           SpanCase{"large frames", 1200, 1950}));

TEST(LogTimeScan, MessageMissingFromTheLastMebibyteEndsAtItsLastFrameBefore) {
    GeneratedLog log = GeneratedLog::Pvt(kScanWeek, kStartMs, 20, 1000, 100);
    for (int i = 0; i < 1000; ++i) log.AddFiller(1500);
    ASSERT_GT(log.bytes.size() - log.pvts.back().end, LogTimeScan::kTailSize);
    const LogTimeScan::Span span = ScanOf(log.bytes);
    EXPECT_EQ(span.endMs, kStartMs + 19'000);
}

TEST(LogTimeScan, OnlyWholeFramesOfTheNameCount) {
    GeneratedLog log = GeneratedLog::Pvt(kScanWeek, kStartMs, 10, 1000, 100);
    log.bytes += WithWrongCrc(BuildFrame("[PVT1B]", {kScanWeek, kStartMs + 60'000, 0, 1}, std::string(91, '\0')));
    log.bytes += BuildFrame("[PVT1BX]", {kScanWeek, kStartMs + 70'000, 0, 1}, std::string(91, '\0'));
    log.bytes += BuildFrame("[PVT1B]", {kScanWeek, kStartMs + 80'000, 0, 1}, std::string(91, '\0')).substr(0, 60);
    const LogTimeScan::Span span = ScanOf(log.bytes);
    EXPECT_EQ(span.endMs, kStartMs + 9'000);
}

TEST(LogTimeScan, AnyBinaryNameServes) {
    GeneratedLog log = GeneratedLog::Pvt(kScanWeek, kStartMs, 5, 1000, 100);
    log.bytes += BuildFrame("[HEADING7B]", {kScanWeek, 1'000, 0, 1}, std::string(12, 'h'));
    log.bytes += BuildFrame("[HEADING7B]", {kScanWeek + 1, 2'000, 0, 1}, std::string(12, 'h'));
    const LogTimeScan::Span span = ScanOf(log.bytes, "[HEADING7B]");
    EXPECT_EQ(span.startWeek, kScanWeek);
    EXPECT_EQ(span.startMs, 1'000u);
    EXPECT_EQ(span.endWeek, kScanWeek + 1);
    EXPECT_EQ(span.WeekSpan(), 1);
}

TEST(LogTimeScan, LogWithoutTheMessageHasNoSpan) {
    const GeneratedLog log = GeneratedLog::Pvt(kScanWeek, kStartMs, 5, 1000, 100);
    EXPECT_FALSE(ScanOf(log.bytes, "[MEAS2B]").found);
    EXPECT_FALSE(ScanOf("").found);
}

TEST(LogTimeScan, NameLongerThanAFrameNameIsRefused) {
    TempFile file(GeneratedLog::Pvt(kScanWeek, kStartMs, 5, 1000, 100).bytes);
    LogTimeScan scan(file.OpenForReading(), "[ANAMEFARTOOLONGFORAFRAME1B]");
    LogTimeScan::Span span;
    EXPECT_FALSE(scan.ScanSpan(&span));
    EXPECT_FALSE(span.found);
}

struct JumpCase {
    const char* what;
    int epochs;
    uint32_t stepMs;
    uint32_t second;
    bool inWindow;      // a frame lies within the window before the second
    int expectedEpoch;  // index of the frame the playback starts behind
};

class LogJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(LogJump, StartsBehindTheLastFrameAtOrBeforeTheSecond) {
    const JumpCase& c = GetParam();
    const GeneratedLog log = GeneratedLog::Pvt(kScanWeek, kStartMs, c.epochs, c.stepMs, 600);
    const LogTimeScan::Jump jump = JumpIn(log.bytes, c.second);
    EXPECT_EQ(jump.inWindow, c.inWindow);
    ASSERT_TRUE(jump.behindFrame);
    const GeneratedLog::Mark& mark = log.pvts[size_t(c.expectedEpoch)];
    EXPECT_EQ(jump.week, mark.week);
    EXPECT_EQ(jump.towMs, mark.towMs);
    if (c.inWindow) {
        EXPECT_EQ(jump.position, mark.end);
    } else {
        // Where the search stopped, before the next frame's end.
        EXPECT_GE(jump.position, mark.end);
        EXPECT_LT(jump.position, log.pvts[size_t(c.expectedEpoch) + 1].end);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogJump,
    ::testing::Values(JumpCase{"inside", 3000, 1000, kStartMs / 1000 + 1234, true, 1234},
                      JumpCase{"inside early", 3000, 1000, kStartMs / 1000 + 3, true, 3},
                      JumpCase{"last frame", 3000, 1000, kStartMs / 1000 + 2999, true, 2999},
                      JumpCase{"between frames", 1500, 2000, kStartMs / 1000 + 1001, true, 500},
                      JumpCase{"small log", 50, 1000, kStartMs / 1000 + 20, true, 20},
                      // Within the window after the last frame.
                      JumpCase{"just after the end", 100, 1000, kStartMs / 1000 + 150, true, 99},
                      // The search stops at the start of the last frame: the one before was read.
                      JumpCase{"far after the end", 100, 1000, kStartMs / 1000 + 1000, false, 98},
                      JumpCase{"far after the end of a large log", 3000, 1000, kStartMs / 1000 + 9000, false,
                               2998}));

TEST(LogTimeScan, JumpBeforeTheStartStopsAtTheStartOfTheLog) {
    const GeneratedLog log = GeneratedLog::Pvt(kScanWeek, kStartMs, 3000, 1000, 600);
    const LogTimeScan::Jump jump = JumpIn(log.bytes, kStartMs / 1000 - 500);
    EXPECT_FALSE(jump.inWindow);
    EXPECT_EQ(jump.position, 0u);
    EXPECT_FALSE(jump.behindFrame);
}

TEST(LogTimeScan, JumpInAGapFindsNoFrame) {
    GeneratedLog log = GeneratedLog::Pvt(kScanWeek, kStartMs, 100, 1000, 600);
    const GeneratedLog later = GeneratedLog::Pvt(kScanWeek, kStartMs + 400'000, 100, 1000, 600);
    log.bytes += later.bytes;
    const LogTimeScan::Jump jump = JumpIn(log.bytes, kStartMs / 1000 + 300);
    EXPECT_FALSE(jump.inWindow);
    // The frame before where the search stopped, from the first part of the log.
    ASSERT_TRUE(jump.behindFrame);
    EXPECT_LT(jump.towMs, kStartMs + 100'000);
}

TEST(LogTimeScan, JumpSixtySecondsIntoTheWeekOfALogThatCrossesIt) {
    // Ten minutes before the end of week 2400 to ten minutes into week 2401.
    const GeneratedLog log = GeneratedLog::Pvt(kScanWeek, 604'800'000 - 600'000, 1200, 1000, 900);
    const LogTimeScan::Jump jump = JumpIn(log.bytes, 60);
    ASSERT_TRUE(jump.inWindow);
    EXPECT_EQ(jump.week, kScanWeek + 1);
    EXPECT_EQ(jump.towMs, 60'000u);
    EXPECT_EQ(jump.position, log.pvts[660].end);
}

TEST(LogTimeScan, JumpSixtySecondsIntoTheWeekOfALogThatStartsWithIt) {
    const GeneratedLog log = GeneratedLog::Pvt(kScanWeek, 0, 600, 1000, 900);
    const LogTimeScan::Jump jump = JumpIn(log.bytes, 60);
    ASSERT_TRUE(jump.inWindow);
    EXPECT_EQ(jump.towMs, 60'000u);
    EXPECT_EQ(jump.position, log.pvts[60].end);
}

}  // namespace
