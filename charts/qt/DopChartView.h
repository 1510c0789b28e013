#pragma once

#include "charts/DopChartData.h"
#include "charts/ChartAxis.h"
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
    DopChartData data_;
    std::vector<QRectF> areas_;
    ChartAxis timeAxis_;
};
