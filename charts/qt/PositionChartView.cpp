/*
 * Draws fixes two ways: on the left, a square scatter of east and north offsets from a chosen
 * centre with the spread circles and their figures; on the right, east, north and up over time.
 * The centre combo feeds SetCentre, which updates data_ and asks for a redraw. ScatterBounds,
 * TimeBounds, TimeAreas and ScatterPlot derive every rectangle and axis from the canvas bounds
 * alone. Painting and hover therefore agree on where things are. DrawFixes renders one dot image
 * per solution kind and stamps it for each sample.
 */
#include "charts/qt/PositionChartView.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <map>

#include "charts/qt/ChartPainting.h"

using namespace ChartPainting;

namespace {

// The order of the kind legend under the scatter, and the kinds a dot image is made for.
constexpr SolutionKind kKinds[] = {SolutionKind::kRtkFixed, SolutionKind::kRtkFloat, SolutionKind::kDifferential,
                                   SolutionKind::kAutonomous, SolutionKind::kNone};

struct Circle {
    const char* name;
    // A pointer to a PositionSpread member, so one loop can read each circle's radius from the
    // same spread.
    double PositionSpread::*radius;
    Qt::PenStyle style;
    QColor colour;
};

const Circle kCircles[] = {{"CEP50", &PositionSpread::cep50M, Qt::SolidLine, QColor(0x20, 0x20, 0x20)},
                           {"CEP95", &PositionSpread::cep95M, Qt::DashLine, QColor(0x20, 0x20, 0x20)},
                           {"2DRMS", &PositionSpread::drms2M, Qt::DotLine, QColor(0x80, 0x20, 0x80)}};

}  // namespace

PositionChartView::PositionChartView(const ReceiverWindowServices& services, ReceiverModel& model,
                                     ChartHistorySource& source, const Clock& clock,
                                     std::function<void(QWidget*)> openLog, QWidget* owner)
    : ChartViewBase(services, model, source, clock, std::move(openLog), owner), centre_(new QComboBox) {
    centre_->addItem(QStringLiteral("About the mean"), int(SpreadCentre::kMean));
    centre_->addItem(QStringLiteral("About the reference"), int(SpreadCentre::kReference));
    AddToolWidget(centre_);
    connect(centre_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetCentre(SpreadCentre(centre_->itemData(index).toInt())); });
}

void PositionChartView::SetCentre(SpreadCentre centre) {
    data_.SetCentre(centre);
    // Without blocking, setting the index would fire currentIndexChanged and call SetCentre again.
    const QSignalBlocker block(centre_);
    centre_->setCurrentIndex(centre_->findData(int(centre)));
    MarkChanged();
}

// The pixel width goes unused; the position data depends only on the span.
void PositionChartView::RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int) {
    data_.Refresh(history, range);
}

QRectF PositionChartView::ScatterBounds(const QRectF& bounds) {
    // The scatter is as wide as the height plus 60, capped at half the width. For 1000×400 it is
    // min(460, 500) = 460, and TimeBounds gives the time plots 1000 − 460 − 8 = 532 from x = 468.
    const double scatterWidth = std::min(bounds.height() + 60, bounds.width() * 0.5);
    return QRectF(bounds.left(), bounds.top(), scatterWidth, bounds.height());
}

QRectF PositionChartView::TimeBounds(const QRectF& bounds) {
    const QRectF scatter = ScatterBounds(bounds);
    return QRectF(scatter.right() + 8, bounds.top(), bounds.width() - scatter.width() - 8, bounds.height());
}

std::vector<QRectF> PositionChartView::TimeAreas(const QRectF& bounds) {
    std::vector<QRectF> areas;
    const double height = bounds.height() / 3;
    for (int i = 0; i < 3; ++i)
        areas.push_back(PlotArea(QRectF(bounds.left(), bounds.top() + i * height, bounds.width(), height)));
    return areas;
}

ChartPainting::TimePlot PositionChartView::ScatterPlot(const QRectF& bounds) const {
    const QFontMetricsF metrics(font());
    // Room for four text rows under the square: the east label and the three lines PaintScatter
    // writes below it.
    const double textRows = 4 * (metrics.height() + 1);
    const QRectF room = PlotArea(bounds.adjusted(0, 0, 0, -textRows));
    // The side is the smaller room dimension, at least 20, so the plot stays square.
    const double side = std::max(20.0, std::min(room.width(), room.height()));
    TimePlot plot;
    plot.area = QRectF(room.left(), room.top(), side, side);
    // Both axes in metres from the centre, the same scale, so circles stay round.
    const double half = data_.ScatterHalfSideM();
    const int ticks = std::max(2, int(side / 60));
    plot.x = ValueAxis(-half, half, ticks);
    // The first axis may not be symmetric; rebuilding from its wider end keeps zero in the middle.
    // If the first gives −10..12, the second asks for −12..12.
    const double wider = std::max(-plot.x.low, plot.x.high);
    plot.x = ValueAxis(-wider, wider, ticks);
    plot.y = plot.x;
    return plot;
}

void PositionChartView::PaintChart(QPainter& painter, const QRectF& bounds) {
    PaintScatter(painter, ScatterBounds(bounds));
    PaintTimePlots(painter, TimeBounds(bounds));
}

void PositionChartView::PaintScatter(QPainter& painter, const QRectF& bounds) {
    const PositionSpread& spread = data_.Spread();
    const QFontMetricsF metrics(painter.font());
    const TimePlot plot = ScatterPlot(bounds);
    DrawAxes(painter, plot, QStringLiteral("north (m)"));
    painter.save();
    painter.setPen(QColor(0x30, 0x30, 0x30));
    const QString east = QStringLiteral("east (m)");
    painter.drawText(QPointF(plot.area.right() - metrics.horizontalAdvance(east), plot.area.bottom() + 2 * metrics.height() + 2),
                     east);
    // The save above is balanced before returning with the empty message.
    if (data_.Samples().empty()) {
        painter.restore();
        DrawEmpty(painter, plot.area, ShownRange() ? QStringLiteral("No fix in this span") : QStringLiteral("No history yet"));
        return;
    }
    painter.setClipRect(plot.area);
    DrawFixes(painter, [&](const HistoryFixSample& sample) {
        // Samples are shifted by the spread's centre so the centre sits at the origin where the
        // circles and cross are drawn.
        return QPointF(plot.X(sample.eastM - spread.centreEastM), plot.Y(sample.northM - spread.centreNorthM));
    }, 4.5);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre(plot.X(0), plot.Y(0));
    // The scale is shared by both axes: a 300-pixel side over −12..12 m gives 12.5 px/m, so a 2 m
    // CEP50 is drawn with a 25-pixel radius.
    const double pixelsPerM = plot.area.width() / (plot.x.high - plot.x.low);
    for (const Circle& circle : kCircles) {
        const double r = spread.*circle.radius * pixelsPerM;
        painter.setPen(QPen(circle.colour, 1.5, circle.style));
        painter.drawEllipse(centre, r, r);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(centre + QPointF(-6, 0), centre + QPointF(6, 0));
    painter.drawLine(centre + QPointF(0, -6), centre + QPointF(0, 6));
    // Clipping ends here so the figures below the square are not cut off.
    painter.setClipping(false);
    // The figures under the plot.
    double y = plot.area.bottom() + 2 * metrics.height() + 6 + metrics.ascent();
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(QPointF(bounds.left() + 6, y),
                     QStringLiteral("%1 fixes about the %2").arg(spread.count).arg(QString::fromStdString(data_.CentreName())));
    y += metrics.height() + 1;
    // Each circle's figure after a piece of its line.
    double figureX = bounds.left() + 6;
    for (const Circle& circle : kCircles) {
        painter.setPen(QPen(circle.colour, 1.5, circle.style));
        painter.drawLine(QPointF(figureX, y - metrics.ascent() / 2 + 1), QPointF(figureX + 18, y - metrics.ascent() / 2 + 1));
        const QString figure = QStringLiteral("%1 %2 m").arg(QString::fromLatin1(circle.name)).arg(spread.*circle.radius, 0, 'f', 3);
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.drawText(QPointF(figureX + 22, y), figure);
        // Each figure advances by its 18-pixel line sample, a 4-pixel gap, its text and a 12-pixel
        // space.
        figureX += 22 + metrics.horizontalAdvance(figure) + 12;
    }
    y += metrics.height() + 1;
    double x = bounds.left() + 6;
    for (const SolutionKind kind : kKinds) {
        const QString name = QString::fromLatin1(SolutionKindName(kind));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colour(SolutionKindColour(kind)));
        painter.drawEllipse(QPointF(x + 4, y - metrics.ascent() / 2 + 1), 4, 4);
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.drawText(QPointF(x + 11, y), name);
        x += 11 + metrics.horizontalAdvance(name) + 10;
    }
    painter.restore();
}

void PositionChartView::DrawFixes(QPainter& painter, const std::function<QPointF(const HistoryFixSample&)>& place,
                                  double size) const {
    // A round dot per fix, drawn once per kind and copied: an ellipse each was most of a day's redraw.
    const int side = int(std::ceil(size)) + 1;
    std::map<SolutionKind, QPixmap> dots;
    for (const SolutionKind kind : kKinds) {
        QPixmap dot(side, side);
        dot.fill(Qt::transparent);
        QPainter dotPainter(&dot);
        dotPainter.setRenderHint(QPainter::Antialiasing, true);
        dotPainter.setPen(Qt::NoPen);
        dotPainter.setBrush(Colour(SolutionKindColour(kind)));
        dotPainter.drawEllipse(QPointF(side / 2.0, side / 2.0), size / 2, size / 2);
        dots.emplace(kind, dot);
    }
    for (const HistoryFixSample& sample : data_.Samples()) {
        // The image's top-left corner is set half a side back from the point and rounded to a
        // whole pixel.
        const QPointF at = place(sample) - QPointF(side / 2.0, side / 2.0);
        painter.drawPixmap(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), dots[sample.kind]);
    }
}

void PositionChartView::PaintTimePlots(QPainter& painter, const QRectF& bounds) {
    const ChartTimeWindow::Range range = ShownRange().value_or(ChartTimeWindow::Range{0, 1});
    const std::vector<QRectF> areas = TimeAreas(bounds);
    const struct {
        const char* title;
        double HistoryFixSample::*value;
        double PositionSpread::*centre;
    } kAxes[] = {{"east (m)", &HistoryFixSample::eastM, &PositionSpread::centreEastM},
                 {"north (m)", &HistoryFixSample::northM, &PositionSpread::centreNorthM},
                 {"up (m)", &HistoryFixSample::upM, nullptr}};
    for (int i = 0; i < 3; ++i) {
        TimePlot plot;
        plot.area = areas[i];
        plot.x = TimeAxis(range.from, range.to, std::max(2, int(plot.area.width() / 90)));
        const double centre = kAxes[i].centre ? data_.Spread().*kAxes[i].centre : 0.0;
        // The sentinels leave low above high when there are no samples; that case becomes a flat
        // 0..0 range.
        double low = 1e300, high = -1e300;
        for (const HistoryFixSample& sample : data_.Samples()) {
            low = std::min(low, sample.*kAxes[i].value - centre);
            high = std::max(high, sample.*kAxes[i].value - centre);
        }
        if (low > high) low = high = 0;
        plot.y = ValueAxis(low, high, std::max(2, int(plot.area.height() / 30)));
        DrawAxes(painter, plot, QString::fromLatin1(kAxes[i].title));
        painter.save();
        painter.setClipRect(plot.area);
        DrawFixes(painter, [&](const HistoryFixSample& sample) {
            return QPointF(plot.X(sample.time), plot.Y(sample.*kAxes[i].value - centre));
        }, 3.5);
        painter.restore();
    }
}

QString PositionChartView::HoverText(QPointF point) const {
    const std::optional<ChartTimeWindow::Range>& range = ShownRange();
    if (!range) return {};
    const QRectF bounds(Canvas().rect());
    const TimePlot scatter = ScatterPlot(ScatterBounds(bounds));
    // The scatter is tested first; the time plots only when the point is outside it.
    if (scatter.area.contains(point)) {
        const double metresPerPixel = (scatter.x.high - scatter.x.low) / scatter.area.width();
        const double east = data_.Spread().centreEastM + (point.x() - scatter.X(0)) * metresPerPixel;
        // North subtracts because screen y grows downward; the search radius is 6 pixels expressed
        // in metres.
        const double north = data_.Spread().centreNorthM - (point.y() - scatter.Y(0)) * metresPerPixel;
        return QString::fromStdString(data_.ScatterHoverText(east, north, 6 * metresPerPixel));
    }
    for (const QRectF& area : TimeAreas(TimeBounds(bounds))) {
        if (!area.contains(point)) continue;
        TimePlot plot;
        plot.area = area;
        plot.x = TimeAxis(range->from, range->to, 2);
        // max(1, …) guards a zero-width area. 600 s over 600 pixels is 1 s per pixel, so the time
        // tolerance is 4 × 1 + 0.5 = 4.5 s.
        const double secondsPerPixel = (plot.x.high - plot.x.low) / std::max(1.0, area.width());
        return QString::fromStdString(data_.TimeHoverText(plot.TimeAt(point.x()), 4 * secondsPerPixel + 0.5));
    }
    return {};
}
