/*
 * Draws the dashboard's pictures at run time on transparent square canvases of kGaugeSize pixels
 * with QPainter, and Image maps a resource name to the speed face, the heading face or a needle,
 * handing any name that starts with the coverage-map prefix to CoverageMapArtwork. Both faces
 * share DrawDial for the shaded disc. All placement goes through Around, which turns a
 * clockwise-from-up direction into screen coordinates. Each needle is drawn at a fixed direction
 * on a canvas the size of its face, so the gauge can turn it about the image's centre.
 */
#include "views/CDashBoardArtwork.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "views/CoverageMapArtwork.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Premultiplied ARGB filled with transparent, so only the drawn pixels cover whatever the image is
// later drawn over.
QImage Transparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A point at the given radius and direction (degrees clockwise from up) around the centre.
QPointF Around(QPointF centre, double radius, double direction) {
    // Sine for x and minus cosine for y because screen y grows downward: direction 0 gives (cx, cy
    // - r) and direction 90 gives (cx + r, cy).
    const double a = direction * kPi / 180.0;
    return {centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a)};
}

void DrawDial(QPainter& painter, int size) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 3));
    QRadialGradient shade(size / 2.0, size / 2.0, size / 2.0);
    shade.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    shade.setColorAt(1, QColor(0xD8, 0xD8, 0xD8));
    painter.setBrush(shade);
    // Inset by 2 pixels on each side so the outer half of the 3-pixel pen stays inside the image;
    // at size 114 the circle spans 2 to 112.
    painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
}

}  // namespace

QImage CDashBoardArtwork::Image(const std::string& name) {
    if (name == "IDR_GAUGE_1_FACE") return SpeedFace();
    if (name == "IDR_GAUGE_2_FACE") return HeadingFace();
    if (name == "IDR_GAUGE_1_ARM") return Needle(kSpeedNeedleDirection);
    if (name == "IDR_GAUGE_2_ARM") return Needle(kHeadingNeedleDirection);
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    if (name.rfind("IDR_HELIORAYMAP", 0) == 0) return CoverageMapArtwork::Image(name);
    return QImage();
}

QImage CDashBoardArtwork::SpeedFace() {
    QImage image = Transparent(kGaugeSize, kGaugeSize);
    QPainter painter(&image);
    DrawDial(painter, kGaugeSize);
    const QPointF centre(kGaugeSize / 2.0, kGaugeSize / 2.0);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    // 0 to 100 m/s over 270 degrees, from lower left through the top to lower right.
    for (int step = 0; step <= 10; ++step) {
        // Step 0 gives -135 (lower left), step 5 gives 0 (the top) and step 10 gives +135, so 10
        // steps of 27 degrees cover 270.
        const double direction = -135.0 + step * 27.0;
        painter.setPen(QPen(QColor(0x33, 0x33, 0x33), step % 2 == 0 ? 2 : 1));
        // Even steps are major ticks, 8 pixels long (radius 50 to 42) and 2 wide; odd steps are
        // minor ticks, 4 pixels long and 1 wide.
        painter.drawLine(Around(centre, 50, direction), Around(centre, step % 2 == 0 ? 42 : 46, direction));
        if (step % 2 != 0) continue;
        // Only even steps get a label, centred in a 24 x 12 box at radius 33, inside the ticks: 0,
        // 20, 40 up to 100.
        const QPointF at = Around(centre, 33, direction);
        painter.drawText(QRectF(at.x() - 12, at.y() - 6, 24, 12), Qt::AlignCenter,
                         QString::number(step * 10));
    }
    return image;
}

QImage CDashBoardArtwork::HeadingFace() {
    QImage image = Transparent(kGaugeSize, kGaugeSize);
    QPainter painter(&image);
    DrawDial(painter, kGaugeSize);
    const QPointF centre(kGaugeSize / 2.0, kGaugeSize / 2.0);
    // 36 ticks, one every 10 degrees; step % 9 == 0 picks 0, 90, 180 and 270 as the long, thick
    // ticks.
    for (int step = 0; step < 36; ++step) {
        const double direction = step * 10.0;
        painter.setPen(QPen(QColor(0x33, 0x33, 0x33), step % 9 == 0 ? 2 : 1));
        painter.drawLine(Around(centre, 50, direction), Around(centre, step % 9 == 0 ? 42 : 47, direction));
    }
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    const char* const kPoints[] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) {
        const QPointF at = Around(centre, 33, i * 90.0);
        painter.drawText(QRectF(at.x() - 8, at.y() - 7, 16, 14), Qt::AlignCenter,
                         QString::fromLatin1(kPoints[i]));
    }
    return image;
}

QImage CDashBoardArtwork::Needle(double direction) {
    QImage image = Transparent(kGaugeSize, kGaugeSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kGaugeSize / 2.0, kGaugeSize / 2.0);
    // The packed 0xRRGGBB constant is split into its three bytes, with the highest byte as red.
    const QColor color(int(kNeedleColor >> 16) & 0xFF, int(kNeedleColor >> 8) & 0xFF,
                       int(kNeedleColor) & 0xFF);
    QPainterPath needle;
    // A kite: tip at radius 44 along the direction, shoulders 4 pixels to either side and tail 10
    // pixels behind; the hub is painted over its middle.
    needle.moveTo(Around(centre, 44, direction));
    needle.lineTo(Around(centre, 4, direction + 90));
    needle.lineTo(Around(centre, 10, direction + 180));
    needle.lineTo(Around(centre, 4, direction - 90));
    needle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(needle);
    painter.setBrush(QColor(0x33, 0x33, 0x33));
    painter.drawEllipse(centre, 5, 5);
    return image;
}
