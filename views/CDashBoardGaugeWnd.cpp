#include "views/CDashBoardGaugeWnd.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "views/CDashBoardArtwork.h"

CDashBoardGaugeWnd::CDashBoardGaugeWnd(std::string faceName, std::string needleName, double offset,
                                       QWidget* parent)
    : QWidget(parent), faceName_(std::move(faceName)), needleName_(std::move(needleName)), offset_(offset) {
    setCursor(Qt::ArrowCursor);
}

void CDashBoardGaugeWnd::SetValue(double value) {
    if (!std::isfinite(value)) return;
    value_ = value;
    Render();
    update();
}

void CDashBoardGaugeWnd::Render() {
    rendered_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    rendered_.fill(palette().color(QPalette::Button));
    QPainter painter(&rendered_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, CDashBoardArtwork::Image(faceName_));
    const QImage needle = CDashBoardArtwork::Image(needleName_);
    const double halfWidth = needle.width() / 2.0;
    const double halfHeight = needle.height() / 2.0;
    // Qt applies the last-given step first: about the image's centre.
    QTransform turn;
    turn.translate(halfWidth, halfHeight);
    turn.rotate(value_ - offset_);
    turn.translate(-halfWidth, -halfHeight);
    painter.setTransform(turn);
    painter.drawImage(0, 0, needle);
}

void CDashBoardGaugeWnd::paintEvent(QPaintEvent*) {
    if (rendered_.isNull()) Render();
    QPainter painter(this);
    painter.drawImage(0, 0, rendered_);
}
