#pragma once
// The dashboard's "Helioray" pane: the coverage map of the correction satellite last reported,
// centred in the pane.

#include <QWidget>
#include <string>

#include "widgets/RunTimeExceptionReport.h"

class CPVTPaneHeliorayImage : public QWidget {
    Q_OBJECT

  public:
    // The prompter shows the pane's first run-time exception; it outlives the pane.
    explicit CPVTPaneHeliorayImage(Prompter& prompter, QWidget* parent = nullptr);

    // The map follows at the next repaint.
    void SetSatelliteId(int id) { satelliteId_ = id; }
    int GetSatelliteId() const { return satelliteId_; }
    // The map's name for the current satellite.
    std::string ImageName() const;
    // Where the map was last drawn; empty before the first paint.
    QRect ImageRect() const { return imageRect_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    RunTimeExceptionReport exceptionReport_;
    int satelliteId_ = 0;
    QRect imageRect_;
};
