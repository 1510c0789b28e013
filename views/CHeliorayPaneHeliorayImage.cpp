#include "views/CHeliorayPaneHeliorayImage.h"

#include <QPainter>

#include "views/CoverageMapArtwork.h"
#include "views/CoverageMapImageName.h"

CHeliorayPaneHeliorayImage::CHeliorayPaneHeliorayImage(Prompter& prompter, QWidget* parent)
    : QWidget(parent), exceptionReport_(prompter) {}

QString CHeliorayPaneHeliorayImage::ImageSource() const {
    return QStringLiteral("res://") + QString::fromStdString(CoverageMapImageName(satelliteId_));
}

void CHeliorayPaneHeliorayImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!exceptionReport_.IsReported()) {
        exceptionReport_.Guard(61, [&] {
            const QImage map = CoverageMapArtwork::Image(ImageSource().toStdString());
            // Centring: a map larger than the widget gets a negative corner, so it is cropped
            // equally on both sides.
            const QPoint corner((width() - map.width()) / 2, (height() - map.height()) / 2);
            painter.drawImage(corner, map);
        });
        if (!exceptionReport_.IsReported()) return;
    }
    // The background is filled again so that anything drawn before the exception is covered by the
    // error text.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(exceptionReport_.GetErrorText() + " "));
}
