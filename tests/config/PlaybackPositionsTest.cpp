/*
 * Tests the playback position arithmetic and the delay parser. PlaybackPositions works on 64-bit
 * byte offsets into the played file: stepping 2 % forward or back with a notice near either end,
 * converting to and from a slider percent, capping the shown position at what the device has read,
 * and formatting offsets as text. PlaybackDelay::Parse turns typed text into a delay in
 * milliseconds, kept between 25 and 65535. Both are table-driven through parameterized tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "playback/PlaybackDelay.h"
#include "playback/PlaybackPositions.h"

namespace {

// The notices are compared as exact strings, including their double spaces.
const std::string kNearStart = "You are near the beginning of the file.  Start Time will be used.";
const std::string kNearEnd = "You are close to the end of the file.  Will start near end of file.";

// One move: its direction, the start offset, the file size, the expected offset, and whether a
// notice comes with it.
struct MoveCase {
    bool forward;
    uint64_t position;
    uint64_t fileSize;
    uint64_t expected;
    bool notice;
};

class PlaybackMove : public ::testing::TestWithParam<MoveCase> {};

// The step is 2 % of the size: 1,000,000 gives 20,000. A rewind from 20,000 reaches 0 and gives
// the start notice, while one from 20,001 lands at 1 with no notice. A forward move from 990,000
// would pass the end, so it stops 2048 bytes short at 997,952 and gives the end notice. A file of
// 2048 bytes or less therefore starts at 0, and 6e9 lands at 6e9 - 2048.
TEST_P(PlaybackMove, StepsTwoPercentOrStopsAtTheEnds) {
    const MoveCase& c = GetParam();
    const PlaybackPositions::Move move = c.forward ? PlaybackPositions::Forward(c.position, c.fileSize)
                                                   : PlaybackPositions::Rewind(c.position, c.fileSize);
    EXPECT_EQ(move.position, c.expected);
    // A forward notice must be the end text and a rewind notice the start text. Otherwise the
    // notice must be empty.
    EXPECT_EQ(move.notice, c.notice ? (c.forward ? kNearEnd : kNearStart) : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaybackMove,
    ::testing::Values(MoveCase{false, 500'000, 1'000'000, 480'000, false},  // rewind 2 %
                      MoveCase{false, 20'000, 1'000'000, 0, true},          // to within one byte of the start
                      MoveCase{false, 20'001, 1'000'000, 1, false},
                      MoveCase{false, 10'000, 1'000'000, 0, true},         // at 1 %
                      MoveCase{true, 500'000, 1'000'000, 520'000, false},  // forward 2 %
                      MoveCase{true, 980'000, 1'000'000, 1'000'000, false},
                      MoveCase{true, 990'000, 1'000'000, 997'952, true},  // within 2 % of the end
                      // A file shorter than one read block starts from its beginning.
                      MoveCase{true, 1'490, 1'500, 0, true}, MoveCase{true, 2'048, 2'048, 0, true},
                      MoveCase{true, 2'040, 2'049, 1, true},
                      // A file over 4 GiB keeps its 64-bit positions.
                      MoveCase{true, 6'000'000'000ull, 6'000'000'000ull, 5'999'997'952ull, true}));

// FromSlider gives size × percent / 100, and SliderPercent inverts it. A size of 0 gives 0 rather
// than dividing by zero. AfterPacket adds the packet length to the position, up to the device's
// read offset: 6100 + 100 is capped at 6144.
TEST(PlaybackPositions, SliderAndShownPosition) {
    EXPECT_EQ(PlaybackPositions::FromSlider(1'000'000, 37), 370'000u);
    EXPECT_EQ(PlaybackPositions::FromSlider(1'000'000, 100), 1'000'000u);
    EXPECT_EQ(PlaybackPositions::SliderPercent(370'000, 1'000'000), 37);
    EXPECT_EQ(PlaybackPositions::SliderPercent(5, 0), 0);
    // The shown position never passes what the device has read.
    EXPECT_EQ(PlaybackPositions::AfterPacket(4000, 100, 6144), 4100u);
    EXPECT_EQ(PlaybackPositions::AfterPacket(6100, 100, 6144), 6144u);
    // Offsets above 4 GiB are printed in full.
    EXPECT_EQ(PlaybackPositions::BytesReadText(4100, 5000000000ull), "4100 of 5000000000 bytes read...");
    EXPECT_EQ(PlaybackPositions::PositionText(5000000000ull), "5000000000");
}

struct DelayCase {
    std::string text;
    int expected;
};

class PlaybackDelayParse : public ::testing::TestWithParam<DelayCase> {};

// Parse reads the leading number, skipping a leading space and ignoring trailing text, so "100ms"
// gives 100 and "075" gives 75. Empty, non-numeric, negative or small values give the 25 ms floor.
// Anything above 65535, even a value too long for any integer, gives 65535.
TEST_P(PlaybackDelayParse, UsesTheNumberWithItsFloor) {
    EXPECT_EQ(PlaybackDelay::Parse(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaybackDelayParse,
    ::testing::Values(DelayCase{"50", 50}, DelayCase{"25", 25}, DelayCase{"24", 25}, DelayCase{"0", 25},
                      DelayCase{"", 25}, DelayCase{"abc", 25}, DelayCase{"-100", 25}, DelayCase{" 120", 120},
                      DelayCase{"075", 75}, DelayCase{"100ms", 100}, DelayCase{"65535", 65535},
                      // The device holds 16 bits: more would wrap to a short delay.
                      DelayCase{"70000", 65535}, DelayCase{"99999999999999999999", 65535}));

}  // namespace
