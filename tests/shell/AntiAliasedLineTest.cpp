/*
 * These tests pin down AntiAliasedLine's pixel lists and colour blending. Horizontal, vertical and
 * diagonal lines come out as plain pixels in the line colour. A sloped line gets full-colour end
 * pixels, and each column or row between them gets a pair of pixels across the minor axis whose
 * two weights sum to 255. Blend moves each channel from the line colour, at weight 0, to the
 * background, at weight 255.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/AntiAliasedLine.h"

namespace {

using Pixel = AntiAliasedLine::Pixel;

constexpr uint32_t kHand = 0x7E7E7E;
constexpr uint32_t kFace = 0xF4F4F4;

// Each case gives the exact pixel order. A leftward horizontal line keeps its start-to-end order,
// while the downward vertical line comes out from its smaller y.
TEST(AntiAliasedLine, StraightLinesArePlainPixels) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"horizontal", 0, 0, 3, 0, {{0, 0, kHand}, {1, 0, kHand}, {2, 0, kHand}, {3, 0, kHand}}},
        {"horizontal leftward", 5, 1, 3, 1, {{5, 1, kHand}, {4, 1, kHand}, {3, 1, kHand}}},
        {"vertical drawn downward", 2, 5, 2, 2, {{2, 2, kHand}, {2, 3, kHand}, {2, 4, kHand}, {2, 5, kHand}}},
        {"diagonal", 0, 0, -2, 2, {{0, 0, kHand}, {-1, 1, kHand}, {-2, 2, kHand}}},
        {"single point", 4, 4, 4, 4, {{4, 4, kHand}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AntiAliasedLine::Pixels(c.x0, c.y0, c.x1, c.y1, kHand, kFace), c.pixels) << c.name;
    }
}

TEST(AntiAliasedLine, AFlatLineBlendsPairsAcrossItsRows) {
    // Dark on light: the upper pixel of a pair fades as the line drifts down.
    const std::vector<Pixel> expected = {
        {0, 0, kHand},    {1, 0, 0x9B9B9B}, {1, 1, 0xD6D6D6}, {2, 0, 0xB9B9B9},
        {2, 1, 0xB8B8B8}, {3, 0, 0xD6D6D6}, {3, 1, 0x9B9B9B}, {4, 1, kHand},
    };
    // At column 1, the upper pixel has weight 64: 0x7E + (0xF4 - 0x7E) * 64 / 255 = 155, which is
    // 0x9B. The lower pixel has weight 191 and gives 0xD6.
    EXPECT_EQ(AntiAliasedLine::Pixels(0, 0, 4, 1, kHand, kFace), expected);
    // The same line given end first.
    EXPECT_EQ(AntiAliasedLine::Pixels(4, 1, 0, 0, kHand, kFace), expected);
}

TEST(AntiAliasedLine, ASteepLineBlendsPairsAcrossItsColumns) {
    const std::vector<Pixel> expected = {
        {0, 0, kHand}, {0, 1, 0xA5A5A5}, {1, 1, 0xCCCCCC}, {0, 2, 0xCCCCCC}, {1, 2, 0xA5A5A5}, {1, 3, kHand},
    };
    EXPECT_EQ(AntiAliasedLine::Pixels(0, 0, 1, 3, kHand, kFace), expected);
}

TEST(AntiAliasedLine, ALightLineOnADarkBackgroundSwapsThePairWeights) {
    // This is the same flat line as before, so the pair at column 1 has the same weights. On this
    // background, a weight maps straight to a grey level.
    const std::vector<Pixel> pixels = AntiAliasedLine::Pixels(0, 0, 4, 1, 0xFFFFFF, 0x000000);
    ASSERT_EQ(pixels.size(), 8u);
    EXPECT_EQ(pixels[1], (Pixel{1, 0, 0xBFBFBF}));  // weight 255 - 64
    EXPECT_EQ(pixels[2], (Pixel{1, 1, 0x404040}));  // weight 64
}

TEST(AntiAliasedLine, TheAccumulatorCarryStepsTheMinorAxis) {
    // 5 across, 3 down: the row changes where the 16-bit accumulator wraps.
    const std::vector<Pixel> pixels = AntiAliasedLine::Pixels(0, 0, 5, 3, kHand, kFace);
    // The colours are dropped, and only the places are compared.
    std::vector<std::pair<int, int>> places;
    for (const Pixel& pixel : pixels) places.emplace_back(pixel.x, pixel.y);
    // Ten places: the two endpoints, plus a pair in each of columns 1 to 4. The row steps by one
    // at columns 2 and 4.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2},
                                                       {3, 1}, {3, 2}, {4, 2}, {4, 3}, {5, 3}};
    EXPECT_EQ(places, expected);
}

TEST(AntiAliasedLine, BlendsEachChannelTowardItsOwnEnd) {
    struct Case {
        uint32_t line;
        uint32_t background;
        int weight;
        uint32_t blended;
    };
    // Each channel is line + (background - line) * weight / 255. For example, the first case's
    // 0x00 channels become 64 = 0x40, and in the last case 0x10 + 0x20 * 128 / 255 gives 0x20.
    const Case cases[] = {
        {0x0000FF, 0xFFFFFF, 64, 0x4040FF},  // red line: red at its full, green and blue faded
        {kHand, kFace, 0, kHand},
        {kHand, kFace, 255, kFace},
        {0xFFFFFF, 0x000000, 0, 0x000000},
        {0xFFFFFF, 0x000000, 255, 0xFFFFFF},
        {0x102030, 0x302010, 128, 0x202020},
    };
    for (const Case& c : cases) EXPECT_EQ(AntiAliasedLine::Blend(c.line, c.background, c.weight), c.blended);
}

}  // namespace
