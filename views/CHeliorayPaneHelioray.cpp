/*
 * Lays out the signal gauge and the coverage map as child widgets and paints the status strip
 * under them. resizeEvent places the children above a 30-pixel bottom band. paintEvent draws the
 * strip, with the satellite id text coming from shownSatelliteId_. Strip painting runs inside
 * RunTimeExceptionReport's guard, and once an exception has been reported the strip shows only the
 * error text.
 */
#include "views/CHeliorayPaneHelioray.h"

#include <QLinearGradient>
#include <QPainter>

#include "message/TextHelpers.h"
#include "views/CHeliorayPaneHeliorayImage.h"
#include "views/CHeliorayPaneHelioraySignal.h"
#include "views/CoverageMapArtwork.h"

CHeliorayPaneHelioray::CHeliorayPaneHelioray(Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      exceptionReport_(prompter),
      map_(new CHeliorayPaneHeliorayImage(prompter, this)),
      signal_(new CHeliorayPaneHelioraySignal(prompter, this)) {
    // Room for the gauge, the whole map and the strip.
    setMinimumSize(kMapLeft + CoverageMapArtwork::kWidth + 10, CoverageMapArtwork::kHeight + 30 + 20);
}

QString CHeliorayPaneHelioray::SatelliteIdText() const {
    // Any negative id, kNoSatellite included, shows as "n/a".
    if (shownSatelliteId_ < 0) return QStringLiteral("n/a");
    // %3d pads to three characters, so 5 shows as "  5".
    return QString::fromStdString(FormatString("%3d", int(shownSatelliteId_)));
}

void CHeliorayPaneHelioray::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bottom 30 pixels are kept free for the 25-pixel strip.
    const QRect area = rect().adjusted(0, 0, 0, -30);
    signal_->setGeometry(
        QRect(QPoint(area.left() + 20, area.top()), QPoint(area.left() + kMapLeft - 1, area.bottom())));
    map_->setGeometry(QRect(QPoint(area.left() + kMapLeft, area.top()), area.bottomRight()));
    update();
}

void CHeliorayPaneHelioray::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QRect strip(0, height() - kStripHeight, width(), kStripHeight);
    QLinearGradient gradient(strip.topLeft(), strip.bottomLeft());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, palette().color(QPalette::Button));
    painter.fillRect(strip, gradient);
    painter.fillRect(QRect(strip.left(), strip.top(), strip.width(), 1), QColor(0xCC, 0xCC, 0xCC));
    // After a report the guard is not run again. If the guarded call reports during this paint,
    // control falls through to the error text.
    if (!exceptionReport_.IsReported()) {
        exceptionReport_.Guard(62, [&] { PaintStrip(painter, strip); });
        if (!exceptionReport_.IsReported()) return;
    }
    painter.setPen(Qt::black);
    painter.drawText(strip, Qt::AlignCenter, QString::fromStdString(exceptionReport_.GetErrorText() + " "));
}

void CHeliorayPaneHelioray::PaintStrip(QPainter& painter, const QRect& strip) {
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QColor(0x66, 0x66, 0x66));
    const QString label = QStringLiteral("Sat. ID:");
    // The label's width is measured so the id can start 4 pixels after it.
    const int labelWidth = painter.fontMetrics().horizontalAdvance(label);
    painter.drawText(QRect(strip.left() + 15, strip.top(), labelWidth, strip.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(QRect(strip.left() + 15 + labelWidth + 4, strip.top(), strip.width(), strip.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, SatelliteIdText());
}
