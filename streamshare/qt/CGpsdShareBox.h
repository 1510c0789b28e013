#pragma once
// The "gpsd" part of the "Share" window: starts and stops the program's gpsd server on an address
// and port (this computer only unless all interfaces are asked for) and shows its clients.

#include <QGroupBox>

#include "gpsd/GpsdServer.h"

class GpsdShareControl;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

class CGpsdShareBox final : public QGroupBox {
    Q_OBJECT

  public:
    enum ControlId {
        kGpsdPortSpin = 101,
        kGpsdAllInterfaces,
        kGpsdStart,
        kGpsdStop,
        kGpsdStatusLine,
    };
    // How often the server's counts are looked at while it runs.
    static constexpr int kStatusPeriodMs = 250;

    // The server outlives the box.
    CGpsdShareBox(GpsdShareControl& gpsd, QWidget* parent);

    void OnStart();
    void OnStop();

  private:
    void ShowChoices(const GpsdServerSettings& settings);
    GpsdServerSettings Choices() const;
    void ShowRunning();
    void ShowStatus();

    GpsdShareControl& gpsd_;
    QSpinBox* port_ = nullptr;
    QCheckBox* allInterfaces_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* statusTimer_ = nullptr;
};
