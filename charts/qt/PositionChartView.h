#pragma once

#include "charts/PositionChartData.h"
#include "charts/ChartAxis.h"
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
    struct Scatter {
        QRectF area;
        double halfSideM = 1;
        double centreEastM = 0, centreNorthM = 0;
    };
    void PaintScatter(QPainter& painter, const QRectF& bounds);
    void PaintTimePlots(QPainter& painter, const QRectF& bounds);

    PositionChartData data_;
    QComboBox* centre_;
    Scatter scatter_;
    std::vector<QRectF> timeAreas_;
    ChartAxis timeAxis_;
};
