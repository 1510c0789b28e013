// The gauge turns its needle about the image's centre by value - offset, and keeps its picture's
// size until the next value.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "views/CDashBoardArtwork.h"
#include "views/CDashBoardGaugeWnd.h"

namespace {

bool NeedleAt(const QImage& image, double direction, double radius) {
    const double a = direction * M_PI / 180.0;
    const double centre = CDashBoardArtwork::kGaugeSize / 2.0;
    const QColor c = image.pixelColor(int(std::lround(centre + radius * std::sin(a))),
                                      int(std::lround(centre - radius * std::cos(a))));
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

struct NeedleCase {
    const char* face;
    const char* needle;
    double offset;
    double value;
    double direction;  // where the needle should point, degrees clockwise from up
};

TEST(CDashBoardGaugeWnd, NeedleTurnsByValueMinusOffsetAboutItsCentre) {
    const NeedleCase cases[] = {
        // A heading of 135 leaves the heading needle as drawn.
        {"IDR_GAUGE_2_FACE", "IDR_GAUGE_2_ARM", 135, 135, CDashBoardArtwork::kHeadingNeedleDirection},
        {"IDR_GAUGE_2_FACE", "IDR_GAUGE_2_ARM", 135, 0, 0},
        {"IDR_GAUGE_2_FACE", "IDR_GAUGE_2_ARM", 135, 270, 270},
        // Speed 0 turns the needle by -180 degrees; full travel is 270 degrees further on.
        {"IDR_GAUGE_1_FACE", "IDR_GAUGE_1_ARM", 180, 0, CDashBoardArtwork::kSpeedNeedleDirection - 180},
        {"IDR_GAUGE_1_FACE", "IDR_GAUGE_1_ARM", 180, 270, CDashBoardArtwork::kSpeedNeedleDirection + 90},
    };
    for (const NeedleCase& c : cases) {
        CDashBoardGaugeWnd gauge(c.face, c.needle, c.offset);
        gauge.resize(CDashBoardArtwork::kGaugeSize, CDashBoardArtwork::kGaugeSize);
        gauge.SetValue(c.value);
        const QImage& image = gauge.Rendered();
        EXPECT_TRUE(NeedleAt(image, c.direction, 30)) << c.needle << " at " << c.value;
        EXPECT_TRUE(NeedleAt(image, c.direction, 15)) << c.needle << " at " << c.value;
        EXPECT_FALSE(NeedleAt(image, c.direction + 180, 30)) << c.needle << " at " << c.value;
        EXPECT_FALSE(NeedleAt(image, c.direction + 90, 30)) << c.needle << " at " << c.value;
    }
}

TEST(CDashBoardGaugeWnd, ResizeKeepsThePictureUntilTheNextValueAndNonFiniteValuesAreIgnored) {
    CDashBoardGaugeWnd gauge("IDR_GAUGE_2_FACE", "IDR_GAUGE_2_ARM", 135);
    gauge.resize(115, 116);
    gauge.SetValue(90);
    ASSERT_EQ(gauge.Rendered().size(), QSize(115, 116));
    gauge.resize(200, 150);
    EXPECT_EQ(gauge.Rendered().size(), QSize(115, 116));
    gauge.SetValue(std::numeric_limits<double>::quiet_NaN());
    gauge.SetValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(gauge.GetValue(), 90);
    EXPECT_EQ(gauge.Rendered().size(), QSize(115, 116));
    gauge.SetValue(180);
    EXPECT_EQ(gauge.Rendered().size(), QSize(200, 150));
    EXPECT_TRUE(NeedleAt(gauge.Rendered(), 180, 30));
}

}  // namespace
