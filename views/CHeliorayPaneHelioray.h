#pragma once
// The correction-service status pane: the signal gauge at the left, the coverage map beside it
// and a strip along the bottom with the shown satellite's id.

#include <QWidget>
#include <cstdint>

#include "widgets/RunTimeExceptionReport.h"

class CHeliorayPaneHelioraySignal;
class CHeliorayPaneHeliorayImage;

class CHeliorayPaneHelioray : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kStripHeight = 25;
    // The gauge spans 20 to 90, the map 90 to the right edge.
    static constexpr int kMapLeft = 90;
    static constexpr int16_t kNoSatellite = -99;

    // The prompter shows the pane's first run-time exception; it outlives the pane.
    explicit CHeliorayPaneHelioray(Prompter& prompter, QWidget* parent = nullptr);

    CHeliorayPaneHelioraySignal* Signal() const { return signal_; }
    CHeliorayPaneHeliorayImage* Map() const { return map_; }
    void SetShownSatelliteId(int16_t id) { shownSatelliteId_ = id; }
    int16_t GetShownSatelliteId() const { return shownSatelliteId_; }
    // "n/a" while no satellite is shown, else the id as "%3d".
    QString SatelliteIdText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PaintStrip(QPainter& painter, const QRect& strip);

    RunTimeExceptionReport exceptionReport_;
    CHeliorayPaneHeliorayImage* map_;
    CHeliorayPaneHelioraySignal* signal_;
    int16_t shownSatelliteId_ = kNoSatellite;
};
