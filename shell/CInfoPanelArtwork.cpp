/*
 * Draws the information panel's pictures with QPainter at run time rather than loading them. Image
 * matches a name against the clock-face name first, then against a table of icon names, and
 * returns a null pixmap for anything else. Icon and ClockFace each paint a fresh transparent
 * pixmap on every call and keep nothing, so callers that draw often keep the results themselves,
 * as the panel's Artwork map does.
 */
#include "shell/CInfoPanelArtwork.h"

#include <QPainter>
#include <cmath>

#include "shell/InfoPanelModel.h"

QPixmap CInfoPanelArtwork::Image(const std::string& uri) {
    // Each entry pairs a name with a fill colour and a letter; an empty letter makes a plain disc,
    // used for the navigation on and off lamps, instead of a lettered square.
    static const struct {
        const char* uri;
        QColor color;
        const char* letter;
    } kIcons[] = {
        {"res://IDR_INFO_ROVERINFO", QColor(0x33, 0x66, 0x99), "R"},
        {"res://IDR_INFO_BASEINFO", QColor(0x99, 0x66, 0x33), "B"},
        {"res://IDR_INFO_NAVIGATION", QColor(0x33, 0x88, 0x44), "N"},
        {"res://IDR_INFO_SATELLITES", QColor(0x55, 0x55, 0xAA), "S"},
        {"res://IDR_INFO_TIME", QColor(0x77, 0x77, 0x77), "T"},
        {InfoPanelModel::kNavigationOnImage, QColor(0x00, 0xB0, 0x00), ""},
        {InfoPanelModel::kNavigationOffImage, QColor(0xC0, 0x20, 0x20), ""},
        {InfoPanelModel::kDualFrequencyImage, QColor(0x20, 0x70, 0xC0), "2"},
    };
    if (uri == InfoPanelModel::kClockFaceImage) return ClockFace();
    for (const auto& icon : kIcons)
        if (uri == icon.uri) return Icon(icon.color, QString::fromLatin1(icon.letter));
    return QPixmap();
}

QPixmap CInfoPanelArtwork::Icon(const QColor& color, const QString& letter) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(140));
    painter.setBrush(color);
    // An 11-pixel disc from 2.5 is centred in the 16-pixel icon: 2.5 + 11 / 2 = 8.
    if (letter.isEmpty()) {
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        return pixmap;
    }
    // The half-pixel offsets put the antialiased 1-pixel outline on pixel centres so it stays
    // sharp; 1.5 to 14.5 keeps it inside the 16 pixels.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, letter);
    return pixmap;
}

QPixmap CInfoPanelArtwork::ClockFace() {
    QPixmap pixmap(kClockFaceSize, kClockFaceSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 2));
    painter.setBrush(QColor(0xF4, 0xF4, 0xF4));
    // Inset by 2 so the 2-pixel ring, reaching one pixel either side of the ellipse (1 to 43), is
    // not clipped at the pixmap's edge.
    painter.drawEllipse(QRectF(2, 2, kClockFaceSize - 4, kClockFaceSize - 4));
    painter.setPen(QPen(QColor(0x66, 0x66, 0x66), 1.5));
    // Ticks run from radius 17 to 19 inside the ring at 20; y grows downward, hence -cos, so hour
    // 0 points up and hour 3 (angle pi/2) draws from (39, 22) to (41, 22).
    const QPointF centre(kClockFaceSize / 2.0, kClockFaceSize / 2.0);
    for (int hour = 0; hour < 12; ++hour) {
        const double angle = hour * M_PI / 6;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + direction * 17, centre + direction * 19);
    }
    return pixmap;
}
