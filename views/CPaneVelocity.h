#pragma once
// The dashboard's "Velocity & Headings" pane: the speed gauge and the heading gauge with their
// value texts above them, split by a sunken line.

#include <QWidget>

#include "widgets/RunTimeExceptionReport.h"

class CDashBoardGaugeWnd;

class CPaneVelocity : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kSpeedOffset = 180.0;
    static constexpr double kHeadingOffset = 135.0;
    static constexpr uint32_t kSeparatorColor = 0x979797;

    // The prompter shows the pane's first run-time exception; it outlives the pane.
    explicit CPaneVelocity(Prompter& prompter, QWidget* parent = nullptr);

    CDashBoardGaugeWnd& SpeedGauge() const { return *speed_; }
    CDashBoardGaugeWnd& HeadingGauge() const { return *heading_; }
    const RunTimeExceptionReport& ExceptionReport() const { return exceptionReport_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PaintTexts(QPainter& painter);

    RunTimeExceptionReport exceptionReport_;
    CDashBoardGaugeWnd* speed_;
    CDashBoardGaugeWnd* heading_;
};
