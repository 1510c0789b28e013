/*
 * Keeps one cached picture of the gauge. SetValue stores the value, records the widget's size and
 * marks the picture stale. Rendered redraws it only when stale, and paintEvent just copies it to
 * the screen.
 */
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
    // A NaN or infinite value changes nothing and asks for no repaint.
    if (!std::isfinite(value)) return;
    value_ = value;
    // The size taken here fixes the picture's size until the next value, even if the widget is
    // resized meanwhile.
    renderSize_ = size();
    stale_ = true;
    update();
}

const QImage& CDashBoardGaugeWnd::Rendered() const {
    if (stale_) Render();
    return rendered_;
}

void CDashBoardGaugeWnd::Render() const {
    // Face and needle are fetched on the first render only, then reused.
    if (face_.isNull()) face_ = CDashBoardArtwork::Image(faceName_);
    if (needle_.isNull()) needle_ = CDashBoardArtwork::Image(needleName_);
    // Before any value has been set, renderSize_ is invalid and the widget's present size is used.
    rendered_ = QImage(renderSize_.isValid() ? renderSize_ : size(), QImage::Format_ARGB32_Premultiplied);
    rendered_.fill(palette().color(QPalette::Button));
    stale_ = false;
    QPainter painter(&rendered_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, face_);
    const double halfWidth = needle_.width() / 2.0;
    const double halfHeight = needle_.height() / 2.0;
    // Qt applies the last-given step first: about the image's centre.
    QTransform turn;
    turn.translate(halfWidth, halfHeight);
    // Example: value 90 with offset 45 turns the needle 45 degrees clockwise from the direction it
    // was drawn at.
    turn.rotate(value_ - offset_);
    turn.translate(-halfWidth, -halfHeight);
    painter.setTransform(turn);
    painter.drawImage(0, 0, needle_);
}

void CDashBoardGaugeWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Rendered());
}
