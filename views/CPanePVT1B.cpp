/*
 * Paints five label and value lines from Lines() in two columns. Until SetTexts runs, latitude and
 * longitude show the angle placeholder and height and altitude show XX.XX. After a failure
 * reported while painting, the lines give way to the report's error text.
 */
#include "views/CPanePVT1B.h"

#include <QPainter>
#include <algorithm>

#include "views/DashboardNavigation.h"

CPanePVT1B::CPanePVT1B(Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      exceptionReport_(prompter),
      latitude_(QString::fromUtf8(DashboardNavigation::kAnglePlaceholder)),
      longitude_(latitude_),
      height_(QStringLiteral("XX.XX")),
      altitude_(QStringLiteral("XX.XX")),
      datum_(QStringLiteral("n/a")) {
    setCursor(Qt::ArrowCursor);
}

void CPanePVT1B::SetTexts(const QString& latitude, const QString& longitude, const QString& altitude,
                          const QString& height, const QString& datum) {
    latitude_ = latitude;
    longitude_ = longitude;
    altitude_ = altitude;
    height_ = height;
    datum_ = datum;
}

std::vector<CPanePVT1B::Line> CPanePVT1B::Lines() const {
    return {
        {QStringLiteral("LAT:"), latitude_, 140},
        {QStringLiteral("LON:"), longitude_, 140},
        {QStringLiteral("HT:"), height_ + QStringLiteral(" m"), 100},
        {QStringLiteral("ALT:"), altitude_ + QStringLiteral(" m"), 100},
        {QStringLiteral("DATUM:"), datum_, 160},
    };
}

void CPanePVT1B::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!exceptionReport_.IsReported()) exceptionReport_.Guard(72, [&] { PaintLines(painter); });
    if (exceptionReport_.IsReported()) {
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(exceptionReport_.GetErrorText()));
    }
}

void CPanePVT1B::PaintLines(QPainter& painter) {
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height() + 12;  // margins 10 above, 2 below
    constexpr int kLabelWidth = 50;
    constexpr int kGap = 8;
    // The grid is centred across the pane, 15 pixels from its top.
    const int gridWidth = kLabelWidth + kGap + 160;
    // gridWidth uses the widest value box, 160, so on a pane 200 wide the centred start of -9 is
    // clamped to 15.
    const int left = std::max(15, (width() - gridWidth) / 2);
    // Each pass adds 10 before drawing and lineHeight - 10 after, so line n starts at 15 + n ×
    // lineHeight. With a 15-pixel font height the lines start at 15, 42, 69, 96 and 123.
    int top = 5;
    for (const Line& line : Lines()) {
        top += 10;
        const QRect labelRect(left, top, kLabelWidth, metrics.height());
        const QRect valueRect(left + kLabelWidth + kGap, top, line.width, metrics.height());
        painter.setPen(QColor(0x66, 0x66, 0x66));
        painter.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, line.label);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.value);
        top += lineHeight - 10;
    }
}
