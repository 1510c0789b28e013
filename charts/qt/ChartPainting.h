#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

#include "charts/ChartAxis.h"
#include "charts/ChartColours.h"
#include "charts/ChartSeries.h"

class QPainter;

// The drawing the chart views share: axes, series, the sky's rings, colour scales and legends.
namespace ChartPainting {

QColor Colour(ChartRgb rgb);

// A plot's rectangle with its axes; maps values to pixels.
struct TimePlot {
    QRectF area;
    ChartAxis x;
    ChartAxis y;
    double X(double value) const;
    double Y(double value) const;
    // The time at a pixel column.
    double TimeAt(double pixelX) const;
};

// The rectangle left for a plot in bounds once its axes' labels have room.
QRectF PlotArea(const QRectF& bounds);
// Frame, grid, tick labels and the value axis' title.
void DrawAxes(QPainter& painter, const TimePlot& plot, const QString& yTitle);
// A series' min..max band (a vertical stroke per bucket, lighter) and its mean as a line,
// broken where buckets are missing.
void DrawSeries(QPainter& painter, const TimePlot& plot, const ChartSeries& series, bool band);
// Swatches and names down the right edge of a plot, as many as fit.
void DrawLegend(QPainter& painter, const QRectF& area, const std::vector<std::pair<QString, QColor>>& entries);
// "No data in this span" in the middle of an area.
void DrawEmpty(QPainter& painter, const QRectF& area, const QString& text);

// The sky's horizon, 30° and 60° rings, spokes every 30° and N, E, S, W, in a square.
void DrawSkyGrid(QPainter& painter, const QRectF& square);
// The square of the largest sky plot in an area, leaving room for the compass letters.
QRectF SkySquare(const QRectF& area);
// A vertical colour scale from low (bottom) to high with labelled ends and a title.
void DrawColourScale(QPainter& painter, const QRectF& bar, double low, double high, const QString& title,
                     const std::function<ChartRgb(double)>& colourOf);

}  // namespace ChartPainting
