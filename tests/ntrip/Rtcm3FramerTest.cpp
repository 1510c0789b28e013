#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/Crc24q.h"
#include "message/Rtcm3Framer.h"
#include "tests/ntrip/Rtcm3TestFrames.h"

namespace {

// The example 1005 frame of the RTCM 3 standard: station 2003, with its CRC as published.
const std::string kStandard1005 = [] {
    const uint8_t bytes[] = {0xD3, 0x00, 0x13, 0x3E, 0xD7, 0xD3, 0x02, 0x02, 0x98, 0x0E, 0xDE, 0xEF, 0x34,
                             0xB4, 0xBD, 0x62, 0xAC, 0x09, 0x41, 0x98, 0x6F, 0x33, 0x36, 0x0B, 0x98};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}();

struct Seen {
    std::vector<std::string> frames;
    std::vector<int> numbers;
};

Seen FeedAll(Rtcm3Framer& framer, const std::vector<std::string>& pieces) {
    Seen seen;
    for (const std::string& piece : pieces)
        framer.Feed(piece, [&](std::string_view frame, int number) {
            seen.frames.emplace_back(frame);
            seen.numbers.push_back(number);
        });
    return seen;
}

TEST(Crc24qTest, MatchesKnownVectors) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc24q::Compute(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCDE703u);
    EXPECT_EQ(
        Crc24q::Compute(reinterpret_cast<const uint8_t*>(kStandard1005.data()), kStandard1005.size() - 3),
        0x360B98u);
    EXPECT_EQ(Crc24q::Compute(nullptr, 0), 0u);
}

TEST(Rtcm3FramerTest, TakesTheStandardsExampleFrame) {
    Rtcm3Framer framer;
    const Seen seen = FeedAll(framer, {kStandard1005});
    ASSERT_EQ(seen.frames.size(), 1u);
    EXPECT_EQ(seen.frames[0], kStandard1005);
    EXPECT_EQ(seen.numbers[0], 1005);
    EXPECT_EQ(framer.BrokenFrames(), 0u);
    EXPECT_EQ(framer.SkippedBytes(), 0u);
}

TEST(Rtcm3FramerTest, EverySplitPointOfThreeFramesGivesTheSameFrames) {
    const std::string stream = Rtcm3MessageFrame(1077, 40) + kStandard1005 + Rtcm3MessageFrame(4094, 2);
    for (size_t first = 0; first <= stream.size(); ++first) {
        for (size_t second = first; second <= stream.size(); second += 7) {
            Rtcm3Framer framer;
            const Seen seen = FeedAll(framer, {stream.substr(0, first), stream.substr(first, second - first),
                                               stream.substr(second)});
            ASSERT_EQ(seen.numbers, (std::vector<int>{1077, 1005, 4094})) << first << "/" << second;
            ASSERT_EQ(seen.frames[0] + seen.frames[1] + seen.frames[2], stream);
            ASSERT_EQ(framer.BrokenFrames(), 0u);
        }
    }
}

TEST(Rtcm3FramerTest, ABrokenFrameBetweenGoodOnesIsCountedAndDropped) {
    std::string broken = Rtcm3MessageFrame(1087, 30);
    broken[10] = static_cast<char>(broken[10] ^ 0x40);
    const std::string good1 = Rtcm3MessageFrame(1077, 20);
    const std::string good2 = Rtcm3MessageFrame(1097, 25);
    Rtcm3Framer framer;
    const Seen seen = FeedAll(framer, {good1 + broken + good2});
    EXPECT_EQ(seen.frames, (std::vector<std::string>{good1, good2}));
    EXPECT_EQ(framer.BrokenFrames(), 1u);
}

TEST(Rtcm3FramerTest, AFalsePreambleDoesNotHideTheFrameBehindIt) {
    // A lone 0xD3 whose "length" swallows the real frame that follows: the search restarts one
    // byte after the rejected preamble, not after the whole false candidate.
    const std::string good = Rtcm3MessageFrame(1005, 19);
    std::string stream = std::string("\xD3\x00\x10", 3) + good + std::string(20, '\x55');
    Rtcm3Framer framer;
    const Seen seen = FeedAll(framer, {stream});
    ASSERT_EQ(seen.frames.size(), 1u);
    EXPECT_EQ(seen.frames[0], good);
    EXPECT_EQ(framer.BrokenFrames(), 1u);
}

TEST(Rtcm3FramerTest, APreambleByteInsideAPayloadIsPartOfTheFrame) {
    Rtcm3PayloadBits bits;
    bits.Put(1230, 12).Put(0, 4);
    for (int i = 0; i < 12; ++i) bits.Put(0xD3, 8);
    const std::string frame = Rtcm3Frame(bits.Bytes());
    Rtcm3Framer framer;
    const Seen seen = FeedAll(framer, {frame + frame});
    EXPECT_EQ(seen.numbers, (std::vector<int>{1230, 1230}));
    EXPECT_EQ(framer.BrokenFrames(), 0u);
}

TEST(Rtcm3FramerTest, GarbageFirstIsSkippedAndCounted) {
    const std::string garbage = "$GPGGA,not rtcm*00\r\n";
    Rtcm3Framer framer;
    const Seen seen = FeedAll(framer, {garbage + kStandard1005});
    ASSERT_EQ(seen.frames.size(), 1u);
    EXPECT_EQ(framer.SkippedBytes(), garbage.size());
    EXPECT_EQ(framer.BrokenFrames(), 0u);
}

TEST(Rtcm3FramerTest, ReservedBitsDoNotRejectAFrameWithAGoodCrc) {
    Rtcm3Framer framer;
    const Seen seen = FeedAll(framer, {Rtcm3Frame(std::string("\x3E\xD0\x01", 3), 0x2A)});
    EXPECT_EQ(seen.numbers, (std::vector<int>{1005}));
}

TEST(Rtcm3FramerTest, TheLongestFrameIsTakenAndAPayloadTooShortForANumberIsBroken) {
    const std::string longest = Rtcm3MessageFrame(1230, 1023);
    const std::string empty = Rtcm3Frame("");
    Rtcm3Framer framer;
    const Seen seen = FeedAll(framer, {empty + longest});
    ASSERT_EQ(seen.frames.size(), 1u);
    EXPECT_EQ(seen.frames[0].size(), 1029u);
    EXPECT_EQ(framer.BrokenFrames(), 1u);
}

TEST(Rtcm3FramerTest, AResetFromTheHandlerEndsTheFeed) {
    const std::string frame = Rtcm3MessageFrame(1077, 40);
    Rtcm3Framer framer;
    int frames = 0;
    framer.Feed(frame + frame + frame.substr(0, 10), [&](std::string_view, int) {
        ++frames;
        framer.Reset();
    });
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(FeedAll(framer, {frame.substr(10)}).frames.empty()) << "the partial frame was dropped";
    EXPECT_EQ(FeedAll(framer, {frame}).frames.size(), 1u);
}

TEST(Rtcm3FramerTest, AnIncompleteFrameWaitsForTheRest) {
    const std::string frame = Rtcm3MessageFrame(1033, 50);
    Rtcm3Framer framer;
    EXPECT_TRUE(FeedAll(framer, {frame.substr(0, frame.size() - 1)}).frames.empty());
    EXPECT_EQ(FeedAll(framer, {frame.substr(frame.size() - 1)}).frames.size(), 1u);
}

}  // namespace
