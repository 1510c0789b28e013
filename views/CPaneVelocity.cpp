/*
 * Places two gauge widgets at fixed rectangles and paints each gauge's current text above it:
 * speed followed by a grey "m/sec", and heading followed by a small raised " o". The texts are
 * read from the gauges at every paint, so whatever sets a gauge's text also sets what this pane
 * prints. A grey and a white column split the halves. After an exception, the report's error text
 * is painted in the heading text box.
 */
#include "views/CPaneVelocity.h"

#include <QPainter>

#include "views/CDashBoardGaugeWnd.h"

namespace {

// A rectangle built from two corners includes both of them, so the speed text box is 140 × 30
// pixels.
const QRect kSpeedTextRect(QPoint(0, 20), QPoint(139, 49));
const QRect kHeadingTextRect(QPoint(140, 20), QPoint(279, 49));
const QRect kSpeedGaugeRect(QPoint(12, 60), QPoint(126, 175));
const QRect kHeadingGaugeRect(QPoint(152, 60), QPoint(306, 175));

// A value in black followed by a smaller grey unit, centred in the rectangle.
void DrawValue(QPainter& painter, const QRect& rect, const QString& value, const QString& unit, bool raised) {
    QFont valueFont = painter.font();
    valueFont.setPixelSize(12);
    QFont unitFont = valueFont;
    if (raised) unitFont.setPixelSize(9);
    const QFontMetrics valueMetrics(valueFont);
    const QFontMetrics unitMetrics(unitFont);
    const int width = valueMetrics.horizontalAdvance(value) + unitMetrics.horizontalAdvance(unit);
    int x = rect.left() + (rect.width() - width) / 2;
    // The baseline centres the value's ascent-to-descent span. For a 30-pixel box at top 20 with
    // ascent 12 and descent 3, it sits at 20 + (30 + 9) / 2 = 39.
    const int baseline = rect.top() + (rect.height() + valueMetrics.ascent() - valueMetrics.descent()) / 2;
    painter.setFont(valueFont);
    painter.setPen(Qt::black);
    painter.drawText(x, baseline, value);
    x += valueMetrics.horizontalAdvance(value);
    painter.setFont(unitFont);
    painter.setPen(raised ? Qt::black : QColor(0x51, 0x51, 0x51));
    // A raised unit shares the value's top edge because its baseline moves up by the difference
    // between the two ascents.
    painter.drawText(x, raised ? baseline - valueMetrics.ascent() + unitMetrics.ascent() : baseline, unit);
}

}  // namespace

CPaneVelocity::CPaneVelocity(Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      exceptionReport_(prompter),
      speed_(new CDashBoardGaugeWnd("IDR_GAUGE_1_FACE", "IDR_GAUGE_1_ARM", kSpeedOffset, this)),
      heading_(new CDashBoardGaugeWnd("IDR_GAUGE_2_FACE", "IDR_GAUGE_2_ARM", kHeadingOffset, this)) {
    setCursor(Qt::ArrowCursor);
    speed_->SetText(QStringLiteral("0.00"));
    heading_->SetText(QStringLiteral("0.00"));
    speed_->setGeometry(kSpeedGaugeRect);
    heading_->setGeometry(kHeadingGaugeRect);
}

// The gauges keep fixed places whatever size the pane has.
void CPaneVelocity::resizeEvent(QResizeEvent*) {
    speed_->setGeometry(kSpeedGaugeRect);
    heading_->setGeometry(kHeadingGaugeRect);
}

void CPaneVelocity::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!exceptionReport_.IsReported()) {
        exceptionReport_.Guard(70, [&] { PaintTexts(painter); });
    }
    if (exceptionReport_.IsReported()) {
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(kHeadingTextRect, Qt::AlignCenter,
                         QString::fromStdString(exceptionReport_.GetErrorText()));
    }
}

void CPaneVelocity::PaintTexts(QPainter& painter) {
    DrawValue(painter, kSpeedTextRect, speed_->GetText() + QLatin1Char(' '), QStringLiteral("m/sec"), false);
    DrawValue(painter, kHeadingTextRect, heading_->GetText(), QStringLiteral(" o"), true);
    // kSeparatorColor is 0xRRGGBB, and the shifts split it into its three channels.
    const QColor separator(int(kSeparatorColor >> 16) & 0xFF, int(kSeparatorColor >> 8) & 0xFF,
                           int(kSeparatorColor) & 0xFF);
    painter.fillRect(QRect(140, 30, 1, height() - 20), separator);
    painter.fillRect(QRect(141, 30, 1, height() - 20), Qt::white);
}
