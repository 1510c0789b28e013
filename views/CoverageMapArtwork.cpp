#include "views/CoverageMapArtwork.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

struct Footprint {
    const char* name;
    double longitude;  // degrees east of the footprint's centre
};

constexpr Footprint kFootprints[] = {
    {"IDR_HELIORAYMAP358", -98.0}, {"IDR_HELIORAYMAP402", -54.0}, {"IDR_HELIORAYMAP484", 25.0},
    {"IDR_HELIORAYMAP525", 64.5},  {"IDR_HELIORAYMAP609", 98.0},  {"IDR_HELIORAYMAP643", 143.5},
};

// Equirectangular mapping: longitude 0 gives x 228, and latitude 0 gives y 93, the middle row.
double XOfLongitude(double longitude) { return (longitude + 180.0) / 360.0 * CoverageMapArtwork::kWidth; }
double YOfLatitude(double latitude) { return (90.0 - latitude) / 180.0 * CoverageMapArtwork::kHeight; }

}  // namespace

QImage CoverageMapArtwork::Image(const std::string& resource) {
    const std::string name = resource.rfind("res://", 0) == 0 ? resource.substr(6) : resource;
    const Footprint* footprint = nullptr;
    for (const Footprint& candidate : kFootprints)
        if (name == candidate.name) footprint = &candidate;

    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    image.fill(footprint != nullptr ? QColor(0x1D, 0x4E, 0x89) : QColor(0x8A, 0x8A, 0x8A));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
    for (int longitude = -150; longitude <= 150; longitude += 30)
        painter.drawLine(QPointF(XOfLongitude(longitude), 0), QPointF(XOfLongitude(longitude), kHeight));
    for (int latitude = -60; latitude <= 60; latitude += 30)
        painter.drawLine(QPointF(0, YOfLatitude(latitude)), QPointF(kWidth, YOfLatitude(latitude)));
    painter.setPen(QPen(QColor(255, 255, 255, 140), 1));
    painter.drawLine(QPointF(0, YOfLatitude(0)), QPointF(kWidth, YOfLatitude(0)));

    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    if (footprint == nullptr) {
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("No correction satellite"));
        return image;
    }
    // The footprint: strongest under the satellite, fading out about 75 degrees away.
    const QPointF centre(XOfLongitude(footprint->longitude), YOfLatitude(0));
    // 75 degrees in each axis gives rx 95 and ry 77.5 pixels. The gradient radius uses rx, so the
    // glow fades out along x at the ellipse's edge.
    const double rx = 75.0 / 360.0 * kWidth;
    const double ry = 75.0 / 180.0 * kHeight;
    QRadialGradient glow(centre, rx);
    glow.setColorAt(0, QColor(0x3C, 0xD0, 0x4A, 220));
    glow.setColorAt(0.6, QColor(0xE8, 0xC8, 0x30, 170));
    glow.setColorAt(1, QColor(0xE0, 0x40, 0x30, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, rx, ry);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(QRect(6, kHeight - 18, kWidth - 12, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Helioray %1").arg(QString::fromStdString(name.substr(15))));
    return image;
}
