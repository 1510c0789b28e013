#pragma once

#include "charts/SkyMapData.h"
#include "charts/qt/ChartViewBase.h"

class QComboBox;

// The sky map for siting an antenna: per 5° x 5° cell over the span, the mean C/N0 or the mean
// multipath of the signals seen there.
class SkyMapChartView : public ChartViewBase {
    Q_OBJECT

  public:
    SkyMapChartView(const ReceiverWindowServices& services, ReceiverModel& model, ChartHistorySource& source,
                    const Clock& clock, std::function<void(QWidget*)> openLog, QWidget* owner);

    void SetQuantity(SkyMapData::Quantity quantity);
    const SkyMapData& Data() const { return data_; }
    std::string CsvText() const override { return data_.Csv(); }

  protected:
    void RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int pixels) override;
    void PaintChart(QPainter& painter, const QRectF& bounds) override;
    QString HoverText(QPointF point) const override;

  private:
    SkyMapData data_;
    QComboBox* quantity_;
};
