#pragma once

#include "charts/DopChartData.h"
#include <QRectF>
#include <vector>

#include "charts/qt/ChartViewBase.h"

// DOP and satellites used over time: HDOP, VDOP and PDOP above, the satellites the fix used below,
// in all and per system.
class DopChartView : public ChartViewBase {
    Q_OBJECT

  public:
    DopChartView(const ReceiverWindowServices& services, ReceiverModel& model, ChartHistorySource& source,
                 const Clock& clock, std::function<void(QWidget*)> openLog, QWidget* owner);

    const DopChartData& Data() const { return data_; }
    std::string CsvText() const override { return data_.Csv(); }

  protected:
    void RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int pixels) override;
    void PaintChart(QPainter& painter, const QRectF& bounds) override;
    QString HoverText(QPointF point) const override;

  private:
    // The DOP plot's and the satellites' plot's areas.
    static std::vector<QRectF> PlotAreas(const QRectF& bounds);

    DopChartData data_;
};
