#include <gtest/gtest.h>

#include <QColor>

#include "widgets/ImageListBitmaps.h"

namespace {

TEST(ImageListBitmaps, TrafficStripIsSeventeenImagesOnTheMaskColour) {
    const QImage strip = ImageListBitmaps::Load(ImageListBitmaps::kTrafficBitmap);
    ASSERT_FALSE(strip.isNull());
    EXPECT_EQ(strip.size(), QSize(17 * 16, 16));
    EXPECT_EQ(strip.pixelColor(0, 0), QColor(0xC0, 0xC0, 0xC0));
    // The unused images are left all mask colour.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(strip.pixelColor(4 * 16 + 8, y), QColor(0xC0, 0xC0, 0xC0)) << y;
}

TEST(ImageListBitmaps, UnknownIdsHaveNoBitmap) {
    EXPECT_TRUE(ImageListBitmaps::Load(0).isNull());
    EXPECT_TRUE(ImageListBitmaps::Load(142).isNull());
}

}  // namespace
