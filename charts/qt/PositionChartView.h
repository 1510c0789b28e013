#pragma once

#include "charts/PositionChartData.h"
#include <QPointF>
#include <QRectF>
#include <functional>
#include <vector>

#include "charts/qt/ChartPainting.h"
#include "charts/qt/ChartViewBase.h"

class QComboBox;

// The position scatter: east and north about the mean or the reference (the base position, or
// the first fix) with the CEP50, CEP95 and 2DRMS circles, and beside it east, north and up over
// time; every fix coloured by its solution kind.
class PositionChartView : public ChartViewBase {
    Q_OBJECT

  public:
    PositionChartView(const ReceiverWindowServices& services, ReceiverModel& model, ChartHistorySource& source,
                      const Clock& clock, std::function<void(QWidget*)> openLog, QWidget* owner);

    void SetCentre(SpreadCentre centre);
    const PositionChartData& Data() const { return data_; }
    std::string CsvText() const override { return data_.Csv(); }

  protected:
    void RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int pixels) override;
    void PaintChart(QPainter& painter, const QRectF& bounds) override;
    QString HoverText(QPointF point) const override;

  private:
    // The scatter on the left, and east, north and up over time on the right.
    static QRectF ScatterBounds(const QRectF& bounds);
    static QRectF TimeBounds(const QRectF& bounds);
    static std::vector<QRectF> TimeAreas(const QRectF& timeBounds);
    // The scatter's square and its axes in metres from the centre.
    ChartPainting::TimePlot ScatterPlot(const QRectF& scatterBounds) const;
    void PaintScatter(QPainter& painter, const QRectF& bounds);
    void PaintTimePlots(QPainter& painter, const QRectF& bounds);
    // Every fix as a dot of its kind's colour at its place.
    void DrawFixes(QPainter& painter, const std::function<QPointF(const HistoryFixSample&)>& place, double size) const;

    PositionChartData data_;
    QComboBox* centre_;
};
