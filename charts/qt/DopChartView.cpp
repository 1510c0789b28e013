/*
 * Draws dilution of precision and satellites used over time as two stacked plots sharing one time
 * axis, with a legend beside each. The values come from data_, which RefreshData rebuilds for the
 * span and width the base class provides. PlotAreas splits the space left of the legend strip into
 * two halves. Both PaintChart and HoverText call it, so the pointer is tested against the same
 * rectangles that were drawn.
 */
#include "charts/qt/DopChartView.h"

#include <QPainter>
#include <algorithm>

#include "charts/qt/ChartPainting.h"

using namespace ChartPainting;

namespace {
constexpr double kDopLegendWidth = 110;
}

DopChartView::DopChartView(const ReceiverWindowServices& services, ReceiverModel& model, ChartHistorySource& source,
                           const Clock& clock, std::function<void(QWidget*)> openLog, QWidget* owner)
    : ChartViewBase(services, model, source, clock, std::move(openLog), owner) {}

void DopChartView::RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int pixels) {
    // A canvas 800 pixels wide gives the data 800 − 110 − 70 = 620 pixels, never fewer than 50.
    data_.Refresh(history, range, std::max(50, pixels - int(kDopLegendWidth) - 70));
}

std::vector<QRectF> DopChartView::PlotAreas(const QRectF& bounds) {
    const QRectF plots = bounds.adjusted(0, 0, -kDopLegendWidth, 0);
    std::vector<QRectF> areas;
    for (int i = 0; i < 2; ++i)
        areas.push_back(PlotArea(QRectF(plots.left(), plots.top() + i * plots.height() / 2, plots.width(), plots.height() / 2)));
    return areas;
}

void DopChartView::PaintChart(QPainter& painter, const QRectF& bounds) {
    // With no span shown yet, a 0..1 placeholder keeps the time axis valid.
    const ChartTimeWindow::Range range = ShownRange().value_or(ChartTimeWindow::Range{0, 1});
    const std::vector<QRectF> areas = PlotAreas(bounds);
    const struct {
        const std::vector<ChartSeries>* series;
        const char* title;
        bool fromZero;
    } kPlots[] = {{&data_.Dops(), "DOP", true}, {&data_.Satellites(), "satellites used", true}};
    for (int i = 0; i < 2; ++i) {
        TimePlot plot;
        plot.area = areas[i];
        plot.x = TimeAxis(range.from, range.to, std::max(2, int(plot.area.width() / 90)));
        const std::optional<ValueRange> values = SeriesRange(*kPlots[i].series);
        // Both plots start at zero; the top is the largest value but at least 1, or 4 when there
        // is no series.
        plot.y = ValueAxis(0, values ? std::max(values->high, 1.0) : 4.0, std::max(2, int(plot.area.height() / 35)));
        DrawAxes(painter, plot, QString::fromLatin1(kPlots[i].title));
        std::vector<std::pair<QString, QColor>> legend;
        for (const ChartSeries& series : *kPlots[i].series) {
            DrawSeries(painter, plot, series, true);
            legend.push_back({QString::fromStdString(series.name), Colour(series.colour)});
        }
        if (kPlots[i].series->empty())
            DrawEmpty(painter, plot.area, ShownRange() ? QStringLiteral("No fix in this span") : QStringLiteral("No history yet"));
        DrawLegend(painter, QRectF(bounds.right() - kDopLegendWidth + 8, plot.area.top(), kDopLegendWidth - 8, plot.area.height()),
                   legend);
    }
}

QString DopChartView::HoverText(QPointF point) const {
    const std::optional<ChartTimeWindow::Range>& range = ShownRange();
    if (!range) return {};
    // Only the half under the pointer gives text; outside both, or with no span shown, the result
    // is empty.
    for (const QRectF& area : PlotAreas(QRectF(Canvas().rect()))) {
        if (!area.contains(point)) continue;
        TimePlot plot;
        plot.area = area;
        plot.x = TimeAxis(range->from, range->to, 2);
        return QString::fromStdString(data_.HoverText(plot.TimeAt(point.x())));
    }
    return {};
}
