#include "charts/qt/SkyTrailChartView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "charts/SkyProjection.h"
#include "charts/qt/ChartPainting.h"

using namespace ChartPainting;

namespace {
constexpr double kTrailScaleWidth = 90;
}

SkyTrailChartView::SkyTrailChartView(const ReceiverWindowServices& services, ReceiverModel& model,
                                     ChartHistorySource& source, const Clock& clock,
                                     std::function<void(QWidget*)> openLog, QWidget* owner)
    : ChartViewBase(services, model, source, clock, std::move(openLog), owner) {}

void SkyTrailChartView::RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int) {
    data_.Refresh(history, range);
}

void SkyTrailChartView::PaintChart(QPainter& painter, const QRectF& bounds) {
    const QRectF square = SkySquare(bounds.adjusted(0, 0, -kTrailScaleWidth, 0));
    DrawSkyGrid(painter, square);
    DrawColourScale(painter, QRectF(bounds.right() - kTrailScaleWidth + 16, bounds.top() + 30, 16, bounds.height() - 60),
                    kCn0ScaleLow, kCn0ScaleHigh, QStringLiteral("dB-Hz"), Cn0Colour);
    if (data_.Trails().empty()) {
        DrawEmpty(painter, square, ShownRange() ? QStringLiteral("No satellite in this span") : QStringLiteral("No history yet"));
        return;
    }
    const QPointF centre = square.center();
    const double radius = square.width() / 2;
    auto place = [&](const HistorySkySample& sample) {
        const SkyXY xy = ProjectSky(sample.azimuthDeg, sample.elevationDeg);
        return centre + QPointF(xy.x * radius, xy.y * radius);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Each trail as runs of one colour (the scale in steps of a dB-Hz), each run one polyline: a
    // stroke per segment was most of a day's redraw.
    for (const SkyTrailData::Trail& trail : data_.Trails()) {
        const std::vector<HistorySkySample>& samples = trail.samples;
        QPolygonF run;
        ChartRgb runColour = 0;
        auto flush = [&] {
            if (run.size() > 1) {
                painter.setPen(QPen(Colour(runColour), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.drawPolyline(run);
            }
            run.clear();
        };
        for (size_t i = 0; i + 1 < samples.size(); ++i) {
            // A long gap is not a track.
            if (samples[i + 1].time - samples[i].time > 600) {
                flush();
                continue;
            }
            const std::optional<float> cn0 = samples[i + 1].cn0DbHz;
            const ChartRgb colour = cn0 ? Cn0Colour(std::round(*cn0)) : 0xb0b0b0;
            if (!run.isEmpty() && colour != runColour) {
                const QPointF joint = run.back();
                flush();
                run << joint;
            }
            if (run.isEmpty()) run << place(samples[i]);
            runColour = colour;
            run << place(samples[i + 1]);
        }
        flush();
    }
    // Where each satellite is at the end of the span, named.
    const QFontMetricsF metrics(painter.font());
    for (const SkyTrailData::Trail& trail : data_.Trails()) {
        const HistorySkySample& latest = trail.samples.back();
        const QPointF at = place(latest);
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
        painter.setBrush(latest.cn0DbHz ? Colour(Cn0Colour(*latest.cn0DbHz)) : QColor(0xb0, 0xb0, 0xb0));
        painter.drawEllipse(at, 5, 5);
        painter.drawText(at + QPointF(7, metrics.ascent() / 2 - 1), QString::fromStdString(trail.name));
    }
    painter.restore();
}

QString SkyTrailChartView::HoverText(QPointF point) const {
    const QRectF square = SkySquare(QRectF(Canvas().rect()).adjusted(0, 0, -kTrailScaleWidth, 0));
    const double radius = square.width() / 2;
    const QPointF offset = point - square.center();
    return QString::fromStdString(data_.HoverText(offset.x() / radius, offset.y() / radius, 8 / radius));
}
