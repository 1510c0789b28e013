/*
 * Paints the coverage map named for the current satellite id, centred on a Button-coloured
 * background, and records where it landed. The drawing runs inside the exception report; once that
 * report holds an error, the map is skipped and the error text is centred instead.
 */
#include "views/CPVTPaneHeliorayImage.h"

#include <QPainter>

#include "views/CDashBoardArtwork.h"
#include "views/CoverageMapImageName.h"

CPVTPaneHeliorayImage::CPVTPaneHeliorayImage(Prompter& prompter, QWidget* parent)
    : QWidget(parent), exceptionReport_(prompter) {
    setCursor(Qt::ArrowCursor);
}

std::string CPVTPaneHeliorayImage::ImageName() const { return CoverageMapImageName(satelliteId_); }

void CPVTPaneHeliorayImage::resizeEvent(QResizeEvent*) { update(); }

void CPVTPaneHeliorayImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!exceptionReport_.IsReported()) {
        exceptionReport_.Guard(71, [&] {
            const QImage map = CDashBoardArtwork::Image(ImageName());
            // A map larger than the pane gets a negative offset: a 300-wide map in a 200-wide pane
            // starts at x = -50.
            imageRect_ =
                QRect(QPoint((width() - map.width()) / 2, (height() - map.height()) / 2), map.size());
            painter.drawImage(imageRect_.topLeft(), map);
        });
    }
    if (exceptionReport_.IsReported()) {
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(exceptionReport_.GetErrorText()));
    }
}
