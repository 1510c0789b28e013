#pragma once

#include "charts/Cn0ChartData.h"
#include "charts/qt/ChartViewBase.h"

class QComboBox;

// C/N0 over time, a line per signal (its min..max band and mean), chosen by system, satellite and
// signal; slips are marked with an orange triangle, losses of lock with a red cross.
class Cn0ChartView : public ChartViewBase {
    Q_OBJECT

  public:
    Cn0ChartView(const ReceiverWindowServices& services, ReceiverModel& model, ChartHistorySource& source,
                 const Clock& clock, std::function<void(QWidget*)> openLog, QWidget* owner);

    void SetFilter(const SignalFilter& filter);
    const Cn0ChartData& Data() const { return data_; }
    std::string CsvText() const override { return data_.Csv(); }

  protected:
    void RefreshData(const ReceiverHistory& history, ChartTimeWindow::Range range, int pixels) override;
    void PaintChart(QPainter& painter, const QRectF& bounds) override;
    QString HoverText(QPointF point) const override;

  private:
    void FillChoices();
    void ReadChoices();
    QRectF PlotBounds(const QRectF& bounds) const;

    Cn0ChartData data_;
    QComboBox* system_;
    QComboBox* satellite_;
    QComboBox* signal_;
};
