/*
 * A widget that paints through its owner's Painter callback and asks the Hover callback for text
 * on each mouse move, drawing that text in a box beside the pointer. Render draws only the chart,
 * which is what exports use. paintEvent adds the box on top of it.
 */
#include "charts/qt/ChartCanvas.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

ChartCanvas::ChartCanvas(Painter painter, Hover hover, QWidget* parent)
    : QWidget(parent), painter_(std::move(painter)), hover_(std::move(hover)) {
    setMouseTracking(true);
    // Render fills the whole rect white before the chart, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartCanvas::HoverAt(QPointF point) {
    hoverPoint_ = point;
    const QString text = hover_(point);
    // Returns only when there was no text and there still is none. The same non-empty text still
    // repaints, so the box follows the pointer.
    if (text == hoverText_ && text.isEmpty()) return;
    hoverText_ = text;
    update();
}

void ChartCanvas::Render(QPainter& painter) {
    painter.fillRect(rect(), Qt::white);
    painter_(painter, QRectF(rect()));
}

void ChartCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter);
    PaintHoverBox(painter);
}

void ChartCanvas::mouseMoveEvent(QMouseEvent* event) { HoverAt(event->position()); }

void ChartCanvas::leaveEvent(QEvent*) {
    if (hoverText_.isEmpty()) return;
    hoverText_.clear();
    update();
}

void ChartCanvas::PaintHoverBox(QPainter& painter) {
    if (hoverText_.isEmpty()) return;
    const QFontMetrics metrics(font());
    QRect box = metrics.boundingRect(QRect(0, 0, 400, 400), Qt::AlignLeft | Qt::TextWordWrap, hoverText_)
                    .adjusted(-6, -4, 6, 4);
    QPoint at = hoverPoint_.toPoint() + QPoint(14, 14);
    // Kept inside the canvas, flipped to the pointer's other side at the edges.
    if (at.x() + box.width() > width()) at.setX(hoverPoint_.toPoint().x() - box.width() - 8);
    if (at.y() + box.height() > height()) at.setY(hoverPoint_.toPoint().y() - box.height() - 8);
    box.moveTopLeft(QPoint(std::max(0, at.x()), std::max(0, at.y())));
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(QColor(0xff, 0xff, 0xe8, 0xf0));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::TextWordWrap, hoverText_);
}
