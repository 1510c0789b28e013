#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "widgets/CImageListEx.h"
#include "widgets/ColorRef.h"
#include "widgets/ImageListBitmaps.h"

namespace {

// A strip of solid images with one mask-coloured pixel at (1, 1) in each.
QImage Strip(int width, int height, std::initializer_list<QColor> colors, QColor mask) {
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(Qt::black);
    int x0 = 0;
    for (const QColor& color : colors) {
        for (int y = 0; y < height; ++y) {
            for (int x = x0; x < std::min(width, x0 + 16); ++x) strip.setPixelColor(x, y, color);
        }
        if (x0 + 1 < width) strip.setPixelColor(x0 + 1, 1, mask);
        x0 += 16;
    }
    return strip;
}

QColor PixelOf(const CImageListEx& list, int image, int x, int y) {
    return list.GetPixmap(image).toImage().pixelColor(x, y);
}

TEST(CImageListEx, CutsAsManyImagesAsTheStripIsWide) {
    struct Case {
        int stripWidth;
        int images;
    };
    for (const Case c : {Case{16, 1}, Case{40, 2}, Case{48, 3}, Case{15, 0}}) {
        const CImageListEx list(Strip(c.stripWidth, 16, {Qt::red, Qt::green, Qt::blue}, Qt::white), 16, 16,
                                ColorRef::kWhite);
        EXPECT_EQ(list.GetImageCount(), c.images) << c.stripWidth;
    }
}

TEST(CImageListEx, MaskColourPixelsAreTransparent) {
    const QColor silver(0xC0, 0xC0, 0xC0);
    const CImageListEx list(Strip(48, 16, {Qt::red, Qt::green, Qt::blue}, silver), 16, 16, 0xC0C0C0);
    ASSERT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.GetImageSize(), QSize(16, 16));
    const QColor expected[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetPixmap(i).size(), QSize(16, 16));
        EXPECT_EQ(PixelOf(list, i, 1, 1).alpha(), 0) << i;
        EXPECT_EQ(PixelOf(list, i, 0, 0), expected[i]) << i;
        EXPECT_EQ(PixelOf(list, i, 15, 15), expected[i]) << i;
    }
}

TEST(CImageListEx, MaskColourHasRedInTheLowByte) {
    // 0x0000FF is red: the red image loses its pixels, the blue one keeps them.
    const CImageListEx list(Strip(32, 16, {Qt::red, Qt::blue}, Qt::black), 16, 16, ColorRef::Rgb(255, 0, 0));
    ASSERT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(PixelOf(list, 0, 5, 5).alpha(), 0);
    EXPECT_EQ(PixelOf(list, 1, 5, 5), QColor(Qt::blue));
}

TEST(CImageListEx, IconShowsTheSelectedStateImageWhenSelected) {
    const CImageListEx list(Strip(32, 16, {Qt::red, Qt::blue}, Qt::white), 16, 16, ColorRef::kWhite);
    const QIcon icon = list.GetIcon(0, 1);
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Normal).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Selected).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST(CImageListEx, IndicesOutsideTheListGiveNothing) {
    const CImageListEx list(Strip(32, 16, {Qt::red, Qt::blue}, Qt::white), 16, 16, ColorRef::kWhite);
    EXPECT_TRUE(list.GetPixmap(2).isNull());
    EXPECT_TRUE(list.GetPixmap(-1).isNull());
    EXPECT_TRUE(list.GetIcon(2).isNull());
    EXPECT_FALSE(list.GetIcon(1).isNull());
}

TEST(CImageListEx, UnknownBitmapGivesAnEmptyList) {
    const CImageListEx list(9999, 16, 16, 0, 1, ImageListBitmaps::kMaskColor);
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_TRUE(list.GetIcon(0).isNull());
}

TEST(CImageListEx, TrafficBitmapHoldsThePanesPictures) {
    const CImageListEx list(ImageListBitmaps::kTrafficBitmap, 16, 16, 0, 1, 0xC0C0C0);
    ASSERT_EQ(list.GetImageCount(), ImageListBitmaps::kTrafficImageCount);
    for (int i = 0; i < list.GetImageCount(); ++i) EXPECT_EQ(PixelOf(list, i, 0, 0).alpha(), 0) << i;

    const auto blueish = [](QColor c) {
        return c.alpha() == 255 && c.blue() > 2 * c.red() && c.blue() > c.green();
    };
    const auto greenish = [](QColor c) {
        return c.alpha() == 255 && c.green() > 2 * c.red() && c.green() > c.blue();
    };
    const auto reddish = [](QColor c) {
        return c.alpha() == 255 && c.red() > 2 * c.green() && c.red() > c.blue();
    };
    const auto black = [](QColor c) { return c == QColor(Qt::black); };
    // Arrows: the head's tip side is filled, the other end of that row is not.
    for (int image : {ImageListBitmaps::kIncoming, ImageListBitmaps::kIncomingSelected}) {
        EXPECT_TRUE(blueish(PixelOf(list, image, 4, 8))) << image;
        EXPECT_EQ(PixelOf(list, image, 4, 3).alpha(), 0) << image;
        EXPECT_TRUE(blueish(PixelOf(list, image, 12, 8))) << image;
    }
    for (int image : {ImageListBitmaps::kOutgoing, ImageListBitmaps::kOutgoingSelected}) {
        EXPECT_TRUE(greenish(PixelOf(list, image, 11, 8))) << image;
        EXPECT_EQ(PixelOf(list, image, 11, 3).alpha(), 0) << image;
    }
    EXPECT_TRUE(reddish(PixelOf(list, ImageListBitmaps::kRedCross, 8, 8)));
    EXPECT_TRUE(reddish(PixelOf(list, ImageListBitmaps::kRedCross, 4, 11)));
    EXPECT_EQ(PixelOf(list, ImageListBitmaps::kRedCross, 8, 3).alpha(), 0);
    EXPECT_TRUE(black(PixelOf(list, ImageListBitmaps::kPause, 5, 8)));
    EXPECT_TRUE(black(PixelOf(list, ImageListBitmaps::kPause, 10, 8)));
    EXPECT_EQ(PixelOf(list, ImageListBitmaps::kPause, 8, 8).alpha(), 0);
    EXPECT_TRUE(black(PixelOf(list, ImageListBitmaps::kPlay, 7, 8)));
    EXPECT_EQ(PixelOf(list, ImageListBitmaps::kPlay, 13, 3).alpha(), 0);
    EXPECT_EQ(PixelOf(list, ImageListBitmaps::kOpenFolder, 8, 10).alpha(), 255);
}

}  // namespace
