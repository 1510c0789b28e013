#include "widgets/ImageListBitmaps.h"

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QPolygon>

#include "widgets/ColorRef.h"

namespace {

QColor MaskColor() {
    const uint32_t mask = ImageListBitmaps::kMaskColor;
    return QColor(ColorRef::Red(mask), ColorRef::Green(mask), ColorRef::Blue(mask));
}

void DrawArrow(QPainter& painter, int image, bool pointsLeft, const QColor& fill, const QColor& outline) {
    const int x0 = image * ImageListBitmaps::kImageSize;
    QPolygon arrow;
    if (pointsLeft) {
        arrow << QPoint(1, 8) << QPoint(7, 2) << QPoint(7, 5) << QPoint(14, 5) << QPoint(14, 11)
              << QPoint(7, 11) << QPoint(7, 14);
    } else {
        arrow << QPoint(14, 8) << QPoint(8, 2) << QPoint(8, 5) << QPoint(1, 5) << QPoint(1, 11)
              << QPoint(8, 11) << QPoint(8, 14);
    }
    arrow.translate(x0, 0);
    painter.setPen(outline);
    painter.setBrush(fill);
    painter.drawPolygon(arrow);
}

void DrawOpenFolder(QPainter& painter, int image) {
    const int x0 = image * ImageListBitmaps::kImageSize;
    const QColor outline(128, 96, 0);
    painter.setPen(outline);
    painter.setBrush(QColor(232, 184, 40));
    // The back of the folder with its tab, then the open front flap.
    painter.drawPolygon(QPolygon({QPoint(x0 + 1, 3), QPoint(x0 + 5, 3), QPoint(x0 + 6, 4), QPoint(x0 + 12, 4),
                                  QPoint(x0 + 12, 13), QPoint(x0 + 1, 13)}));
    painter.setBrush(QColor(255, 224, 96));
    painter.drawPolygon(
        QPolygon({QPoint(x0 + 3, 7), QPoint(x0 + 15, 7), QPoint(x0 + 12, 13), QPoint(x0 + 1, 13)}));
}

void DrawCross(QPainter& painter, int image) {
    const int x0 = image * ImageListBitmaps::kImageSize;
    painter.setPen(QPen(QColor(220, 0, 0), 3, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(x0 + 3, 3, x0 + 12, 12);
    painter.drawLine(x0 + 12, 3, x0 + 3, 12);
}

void DrawPause(QPainter& painter, int image) {
    const int x0 = image * ImageListBitmaps::kImageSize;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRect(x0 + 4, 3, 3, 10);
    painter.drawRect(x0 + 9, 3, 3, 10);
}

void DrawPlay(QPainter& painter, int image) {
    const int x0 = image * ImageListBitmaps::kImageSize;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({QPoint(x0 + 5, 3), QPoint(x0 + 12, 8), QPoint(x0 + 5, 13)}));
}

}  // namespace

QImage ImageListBitmaps::Load(int bitmapId) {
    if (bitmapId == kTrafficBitmap) return DrawTrafficBitmap();
    return QImage();
}

QImage ImageListBitmaps::DrawTrafficBitmap() {
    QImage strip(kTrafficImageCount * kImageSize, kImageSize, QImage::Format_RGB32);
    strip.fill(MaskColor());
    QPainter painter(&strip);
    // Hard edges: a blended edge pixel would be neither the picture nor the mask colour.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor blue(0, 64, 224), darkBlue(0, 0, 128), green(0, 168, 0), darkGreen(0, 96, 0);
    for (int image : {kIncomingSelected, kIncoming}) DrawArrow(painter, image, true, blue, darkBlue);
    for (int image : {kOutgoingSelected, kOutgoing}) DrawArrow(painter, image, false, green, darkGreen);
    DrawOpenFolder(painter, kOpenFolder);
    DrawCross(painter, kRedCross);
    DrawPause(painter, kPause);
    DrawPlay(painter, kPlay);
    painter.end();
    return strip;
}
