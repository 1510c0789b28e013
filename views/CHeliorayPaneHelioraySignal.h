#pragma once
// The correction channel's signal gauge: a coloured scale from 0 to 24 with a marker carrying the
// value.

#include <QRect>
#include <QWidget>

#include "widgets/RunTimeExceptionReport.h"

class CHeliorayPaneHelioraySignal : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kCanvasWidth = 55;
    static constexpr int kScaleLeft = 30;
    static constexpr int kScaleWidth = 25;

    // The prompter shows the pane's first run-time exception; it outlives the pane.
    explicit CHeliorayPaneHelioraySignal(Prompter& prompter, QWidget* parent = nullptr);

    void SetValue(float value) { value_ = value; }
    float GetValue() const { return value_; }
    // The 55 x 100 scale area in the pane, as the last paint placed it.
    QRect CanvasRect() const { return canvas_; }
    const RunTimeExceptionReport& ExceptionReport() const { return exceptionReport_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PaintGauge(QPainter& painter);

    float value_ = 0;
    QRect canvas_;
    RunTimeExceptionReport exceptionReport_;
};
