/*
 * Paints the signal gauge: a title, a vertical colour bar with labels from 24 at the top down to
 * 0, and a marker line with a boxed value. HelioraySignalGauge supplies the shown value, the
 * marker offset and the text. canvas_ is set again on each paint and is what CanvasRect reports.
 * Painting is guarded, and after the first reported exception only the error text is drawn.
 */
#include "views/CHeliorayPaneHelioraySignal.h"

#include <QLinearGradient>
#include <QPainter>

#include "views/HelioraySignalGauge.h"

namespace {

constexpr int kTitleHeight = 24;  // text 16 plus margins 4 and 4
const QColor kLabelColour(0x66, 0x66, 0x66);

}  // namespace

CHeliorayPaneHelioraySignal::CHeliorayPaneHelioraySignal(Prompter& prompter, QWidget* parent)
    : QWidget(parent), exceptionReport_(prompter) {}

void CHeliorayPaneHelioraySignal::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!exceptionReport_.IsReported()) {
        exceptionReport_.Guard(60, [&] {
            // Out-of-range values are stored as shown.
            value_ = HelioraySignalGauge::ShownValue(value_);
            PaintGauge(painter);
        });
        if (!exceptionReport_.IsReported()) return;
    }
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(exceptionReport_.GetErrorText() + " "));
}

void CHeliorayPaneHelioraySignal::PaintGauge(QPainter& painter) {
    const int scale = HelioraySignalGauge::kScaleHeight;
    // The title and the scale are centred vertically as one block: with a 100-pixel scale and
    // height 200, top is (200 - 124) / 2 = 38.
    const int top = (height() - (kTitleHeight + scale)) / 2;
    canvas_ = QRect(0, top + kTitleHeight, kCanvasWidth, scale);

    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kLabelColour);
    // The title is right-aligned to 4 pixels past the canvas's right edge.
    painter.drawText(QRect(0, top + 4, kCanvasWidth + 4, kTitleHeight - 8), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Signal"));

    // The bar fills canvas x 30 to 54 over the whole scale height, going from green at the top to
    // red at the bottom.
    const QRect bar(canvas_.left() + kScaleLeft, canvas_.top(), kScaleWidth, scale);
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    gradient.setColorAt(0, QColor(0x00, 0xFF, 0x00));
    gradient.setColorAt(0.3, QColor(0x00, 0xFF, 0x00));
    gradient.setColorAt(0.5, QColor(0x22, 0xCC, 0x00));
    gradient.setColorAt(0.8, QColor(0x88, 0x66, 0x00));
    gradient.setColorAt(1, QColor(0xFF, 0x00, 0x00));
    painter.fillRect(bar, gradient);
    painter.setPen(Qt::black);
    // Shrunk by one pixel so the outline lies on the bar's last row and column instead of outside
    // them.
    painter.drawRect(bar.adjusted(0, 0, -1, -1));

    font.setBold(false);
    painter.setFont(font);
    painter.setPen(kLabelColour);
    const char* const labels[] = {"24", "18", "12", "6", "0"};
    for (int i = 0; i < 5; ++i) {
        // Labels are placed 25 pixels apart from the canvas top, so "24" sits at 0 and "0" at 100
        // on a 100-pixel scale. Each is right-aligned in a 22-pixel box (55 - 33), which ends left
        // of the bar at x 30.
        const int y = canvas_.top() + i * 25;
        painter.drawText(QRect(canvas_.left(), y - 8, kCanvasWidth - 33, 16),
                         Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(labels[i]));
    }

    // The marker: a line across the canvas and the value in a box at its left end.
    const int y = canvas_.top() + HelioraySignalGauge::MarkerTop(value_);
    painter.fillRect(QRect(canvas_.left(), y, kCanvasWidth, 1), Qt::black);
    font.setBold(true);
    painter.setFont(font);
    const QString text = QString::fromStdString(HelioraySignalGauge::ValueText(value_));
    const QRect textRect = painter.fontMetrics().boundingRect(text);
    // The box is centred on the marker line and padded 6 pixels left and right and 2 pixels above
    // and below the text.
    const QRect box(canvas_.left(), y - (textRect.height() + 4) / 2, textRect.width() + 12,
                    textRect.height() + 4);
    painter.fillRect(box, Qt::white);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
}
