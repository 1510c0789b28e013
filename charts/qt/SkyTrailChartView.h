#pragma once

#include "charts/SkyTrailData.h"
#include "charts/qt/ChartViewBase.h"

// The sky plot with trails: each satellite's track over the span, coloured by its C/N0, named at
// its latest place.
class SkyTrailChartView : public ChartViewBase {
    Q_OBJECT

  public:
    SkyTrailChartView(const ReceiverWindowServices& services, ReceiverModel& model, ChartHistorySource& source,
                      const Clock& clock, std::function<void(QWidget*)> openLog, QWidget* owner);

    const SkyTrailData& Data() const { return data_; }
    std::string CsvText() const override { return data_.Csv(); }

  protected:
    void RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int pixels) override;
    void PaintChart(QPainter& painter, const QRectF& bounds) override;
    QString HoverText(QPointF point) const override;

  private:
    SkyTrailData data_;
};
