#pragma once
// The coverage map of the correction satellite shown, centred in the pane.

#include <QWidget>

#include "widgets/RunTimeExceptionReport.h"

class CHeliorayPaneHeliorayImage : public QWidget {
    Q_OBJECT

  public:
    // The prompter shows the pane's first run-time exception; it outlives the pane.
    explicit CHeliorayPaneHeliorayImage(Prompter& prompter, QWidget* parent = nullptr);

    void SetSatelliteId(int id) { satelliteId_ = id; }
    int GetSatelliteId() const { return satelliteId_; }
    // "res://" and the map's name.
    QString ImageSource() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int satelliteId_ = 0;
    RunTimeExceptionReport exceptionReport_;
};
