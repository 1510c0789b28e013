/*
 * Qt drawing helpers that the chart views share. TimePlot maps time and value to pixels inside the
 * area PlotArea leaves, and DrawAxes and DrawSeries both place everything through its X and Y. The
 * sky helpers put rings, spokes and letters through ProjectSky inside the square from SkySquare.
 * Every helper that paints saves and restores the painter, so pens, clips and transforms set here
 * do not reach the caller.
 */
#include "charts/qt/ChartPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/SkyProjection.h"

namespace ChartPainting {

namespace {
// The room in pixels for the value labels on the left and the time labels below.
constexpr double kLeftMargin = 52, kBottomMargin = 22, kTopMargin = 8, kRightMargin = 12;
const QColor kGrid(0xe4, 0xe4, 0xe4);
const QColor kFrame(0x80, 0x80, 0x80);
const QColor kText(0x30, 0x30, 0x30);
}  // namespace

// ChartRgb holds red, green and blue as 0xRRGGBB, and higher bits are dropped. For example,
// 0x3080c0 gives (48, 128, 192).
QColor Colour(ChartRgb rgb) { return QColor(int(rgb >> 16) & 0xff, int(rgb >> 8) & 0xff, int(rgb) & 0xff); }

double TimePlot::X(double value) const {
    const double span = x.high - x.low;
    // A zero or reversed span puts every value at the left edge instead of dividing by zero. With
    // low 0, high 100 and a 500 px area starting at x 52, the value 25 lands at 52 + 125 = 177.
    return area.left() + (span > 0 ? (value - x.low) / span : 0) * area.width();
}

double TimePlot::Y(double value) const {
    const double span = y.high - y.low;
    return area.bottom() - (span > 0 ? (value - y.low) / span : 0) * area.height();
}

double TimePlot::TimeAt(double pixelX) const {
    // The inverse of X. A zero-width area answers x.low.
    return area.width() > 0 ? x.low + (pixelX - area.left()) / area.width() * (x.high - x.low) : x.low;
}

QRectF PlotArea(const QRectF& bounds) {
    return bounds.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

void DrawAxes(QPainter& painter, const TimePlot& plot, const QString& yTitle) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetricsF metrics(painter.font());
    painter.setPen(QPen(kGrid, 1));
    for (const ChartAxis::Tick& tick : plot.y.ticks) painter.drawLine(QPointF(plot.area.left(), plot.Y(tick.value)), QPointF(plot.area.right(), plot.Y(tick.value)));
    for (const ChartAxis::Tick& tick : plot.x.ticks) painter.drawLine(QPointF(plot.X(tick.value), plot.area.top()), QPointF(plot.X(tick.value), plot.area.bottom()));
    painter.setPen(QPen(kFrame, 1));
    painter.drawRect(plot.area);
    painter.setPen(kText);
    for (const ChartAxis::Tick& tick : plot.y.ticks) {
        const QString label = QString::fromStdString(tick.label);
        const double width = metrics.horizontalAdvance(label);
        painter.drawText(QPointF(plot.area.left() - width - 4, plot.Y(tick.value) + metrics.ascent() / 2 - 1), label);
    }
    // The right edge of the last label drawn. It starts far to the left, so the first label passes
    // the overlap test.
    double lastRight = -1e9;
    for (const ChartAxis::Tick& tick : plot.x.ticks) {
        const QString label = QString::fromStdString(tick.label);
        const double width = metrics.horizontalAdvance(label);
        // Centred under its tick, but kept from running far past either end of the area.
        const double left = std::clamp(plot.X(tick.value) - width / 2, plot.area.left() - 4, plot.area.right() - width + 8);
        if (left < lastRight + 6) continue;  // never overlap a neighbour
        painter.drawText(QPointF(left, plot.area.bottom() + metrics.ascent() + 3), label);
        lastRight = left + width;
    }
    if (!yTitle.isEmpty()) {
        // Moves the origin to one ascent in from the left edge of the bounds, at the area's middle
        // height. After the −90° turn, the text runs bottom to top, and the −width/2 offset
        // centres it along the axis.
        painter.translate(plot.area.left() - kLeftMargin + metrics.ascent(), plot.area.center().y());
        painter.rotate(-90);
        painter.drawText(QPointF(-metrics.horizontalAdvance(yTitle) / 2, 0), yTitle);
    }
    painter.restore();
}

void DrawSeries(QPainter& painter, const TimePlot& plot, const ChartSeries& series, bool band) {
    // An empty series returns before save, so no restore is owed.
    if (series.buckets.empty()) return;
    painter.save();
    painter.setClipRect(plot.area.adjusted(-1, -1, 1, 1));
    const QColor colour = Colour(series.colour);
    if (band) {
        QColor light = colour;
        light.setAlpha(70);
        painter.setPen(QPen(light, 1));
        // One call for the whole band: a stroke per bucket drawn one by one was most of a day's redraw.
        QVector<QLineF> strokes;
        strokes.reserve(qsizetype(series.buckets.size()));
        for (const HistoryBucket& bucket : series.buckets) {
            // A flat bucket (max equal to min) has no height to stroke.
            if (bucket.max - bucket.min <= 0) continue;
            const double x = plot.X(BucketTime(bucket));
            strokes.append(QLineF(x, plot.Y(bucket.min), x, plot.Y(bucket.max)));
        }
        painter.drawLines(strokes);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A cosmetic pen takes the raster engine's fast stroker.
    QPen pen(colour, 1.0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    // The usual step between buckets: a receiver at 30 s leaves most narrow buckets empty, which is
    // no gap; a step well beyond the usual one is.
    std::vector<double> steps;
    for (size_t i = 1; i < series.buckets.size(); ++i)
        steps.push_back(BucketTime(series.buckets[i]) - BucketTime(series.buckets[i - 1]));
    double usualStep = 0;
    if (!steps.empty()) {
        // Takes the median, which a few long gaps cannot pull up. Steps {1, 30, 1, 1} sort to 1,
        // 1, 1, 30, and element 2 gives usualStep 1.
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        usualStep = steps[steps.size() / 2];
    }
    QPolygonF line;
    const HistoryBucket* previous = nullptr;
    auto flush = [&] {
        // A run of one bucket has no segment, so it is drawn as a point to stay visible.
        if (line.size() == 1) painter.drawPoint(line.front());
        else if (line.size() > 1) painter.drawPolyline(line);
        line.clear();
    };
    for (const HistoryBucket& bucket : series.buckets) {
        // Floored at 1e-3, so a zero-length bucket still gives a positive threshold when usualStep
        // is 0.
        const double width = std::max(1e-3, double(bucket.end - bucket.start));
        // The line breaks only where a step exceeds both three usual steps and two and a half
        // bucket widths. With 1 s buckets every 30 s, the threshold is max(90, 2.5) = 90, so a 60
        // s step joins and a 120 s step breaks.
        if (previous && BucketTime(bucket) - BucketTime(*previous) > std::max(3 * usualStep, 2.5 * width)) flush();
        line << QPointF(plot.X(BucketTime(bucket)), plot.Y(bucket.mean));
        previous = &bucket;
    }
    // Draws the last run, which the loop leaves unflushed.
    flush();
    painter.restore();
}

void DrawLegend(QPainter& painter, const QRectF& area, const std::vector<std::pair<QString, QColor>>& entries) {
    painter.save();
    const QFontMetricsF metrics(painter.font());
    const double rowHeight = metrics.height() + 2;
    double y = area.top() + 2;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Once the next row would pass the area's bottom, the rest are counted in one line. With
        // 10 entries of which 7 fit, the line reads "+3 more".
        if (y + rowHeight > area.bottom()) {
            painter.setPen(kText);
            painter.drawText(QPointF(area.left() + 16, y + metrics.ascent()),
                             QStringLiteral("+%1 more").arg(entries.size() - i));
            break;
        }
        painter.fillRect(QRectF(area.left(), y + rowHeight / 2 - 4, 12, 8), entries[i].second);
        painter.setPen(kText);
        painter.drawText(QPointF(area.left() + 16, y + metrics.ascent()), entries[i].first);
        y += rowHeight;
    }
    painter.restore();
}

void DrawEmpty(QPainter& painter, const QRectF& area, const QString& text) {
    painter.save();
    painter.setPen(kFrame);
    painter.drawText(area, Qt::AlignCenter, text);
    painter.restore();
}

QRectF SkySquare(const QRectF& area) {
    const QFontMetricsF metrics{QFont()};
    const double margin = metrics.height() + 4;
    // Measured with the default QFont, not the painter's. It leaves a text line plus 4 px on each
    // side for the compass letters, but never a side under 10 px. A 400 x 300 area with 16 px
    // lines gives a side of 300 − 40 = 260.
    const double side = std::max(10.0, std::min(area.width(), area.height()) - 2 * margin);
    return QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
}

void DrawSkyGrid(QPainter& painter, const QRectF& square) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = square.center();
    const double radius = square.width() / 2;
    painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1));
    for (const double elevation : {0.0, 30.0, 60.0}) {
        // The ring radius falls linearly with elevation, as in ProjectSky, so the 60° ring has a
        // third of the horizon's radius.
        const double r = radius * (90 - elevation) / 90;
        painter.drawEllipse(centre, r, r);
    }
    painter.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1, Qt::DotLine));
    for (int azimuth = 0; azimuth < 360; azimuth += 30) {
        const SkyXY edge = ProjectSky(azimuth, 0);
        painter.drawLine(centre, centre + QPointF(edge.x * radius, edge.y * radius));
    }
    painter.setPen(kText);
    const QFontMetricsF metrics(painter.font());
    const struct {
        double azimuth;
        const char* name;
    } kCompass[] = {{0, "N"}, {90, "E"}, {180, "S"}, {270, "W"}};
    for (const auto& point : kCompass) {
        const SkyXY edge = ProjectSky(point.azimuth, 0);
        const QString name = QString::fromLatin1(point.name);
        // The letters sit 0.7 of a text line outside the horizon, within the margin SkySquare left
        // for them.
        const QPointF at = centre + QPointF(edge.x * (radius + metrics.height() * 0.7), edge.y * (radius + metrics.height() * 0.7));
        painter.drawText(QPointF(at.x() - metrics.horizontalAdvance(name) / 2, at.y() + metrics.ascent() / 2 - 1), name);
    }
    painter.setPen(QColor(0x90, 0x90, 0x90));
    for (const double elevation : {30.0, 60.0}) {
        const QString label = QStringLiteral("%1°").arg(int(elevation));
        // Each label goes just right of the north spoke, above its ring's top.
        painter.drawText(centre + QPointF(3, -radius * (90 - elevation) / 90 - 2), label);
    }
    painter.restore();
}

void DrawColourScale(QPainter& painter, const QRectF& bar, double low, double high, const QString& title,
                     const std::function<ChartRgb(double)>& colourOf) {
    painter.save();
    // One band per pixel of height, and at least two, so steps − 1 below never divides by zero.
    const int steps = std::max(2, int(bar.height()));
    for (int i = 0; i < steps; ++i) {
        const double value = low + (high - low) * i / (steps - 1);
        const double y = bar.bottom() - bar.height() * i / steps;
        // Each band is a pixel taller than its share, so neighbours overlap and rounding leaves no
        // gaps.
        painter.fillRect(QRectF(bar.left(), y - bar.height() / steps - 0.5, bar.width(), bar.height() / steps + 1),
                         Colour(colourOf(value)));
    }
    painter.setPen(kFrame);
    painter.drawRect(bar);
    painter.setPen(kText);
    const QFontMetricsF metrics(painter.font());
    const ChartAxis axis = ValueAxis(low, high, 5);
    for (const ChartAxis::Tick& tick : axis.ticks) {
        // Ticks that ValueAxis puts outside low..high are skipped, with a small tolerance for
        // rounding.
        if (tick.value < low - 1e-9 || tick.value > high + 1e-9) continue;
        const double y = bar.bottom() - (tick.value - low) / (high - low) * bar.height();
        painter.drawText(QPointF(bar.right() + 4, y + metrics.ascent() / 2 - 1), QString::fromStdString(tick.label));
    }
    painter.drawText(QPointF(bar.left(), bar.top() - 6), title);
    painter.restore();
}

}  // namespace ChartPainting
