#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

// The surface a chart view draws on: its owner paints it and answers what lies under the pointer,
// which the canvas shows in a box beside the pointer.
class ChartCanvas : public QWidget {
  public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;
    using Hover = std::function<QString(QPointF)>;

    ChartCanvas(Painter painter, Hover hover, QWidget* parent);

    // What the box shows now; empty when the pointer is over nothing.
    const QString& HoverText() const { return hoverText_; }
    // As if the pointer moved to a point (what a mouse move does).
    void HoverAt(QPointF point);
    // Draws the chart with no hover box, as exported.
    void Render(QPainter& painter);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void PaintHoverBox(QPainter& painter);

    Painter painter_;
    Hover hover_;
    QPointF hoverPoint_;
    QString hoverText_;
};
