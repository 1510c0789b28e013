#pragma once
// "KM-7410 Battery Configuration And Status" (template 236): asks the receiver for its power
// supply ("[BATSTAT]") and voltage thresholds ("[PWALARMLVL]"), shows them, and tells the main
// frame the verdict on each battery for its two battery panes.

#include "receiversetup/BatteryStatus.h"
#include "dialogbase/CConfigureBaseDlg.h"

class StatusPanes;
class QLabel;
class QLineEdit;
class QProgressBar;

class CConfigureBrasketBattery : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 236;
    static constexpr int kMinimumWidth = 720;
    enum ControlId {
        kPowerSource = 1555,
        kSourceVoltage = 1548,
        kBattery1Voltage = 1565,
        kBattery1Temperature = 1566,
        kBattery1Bar = 1551,
        kBattery1Verdict = 1572,
        kBattery2Voltage = 1567,
        kBattery2Temperature = 1568,
        kBattery2Bar = 1018,
        kBattery2Verdict = 1573,
        kStatusLine = 1574,
        kLowThreshold = 1569,
        kNormalThreshold = 1570,
        kHighThreshold = 1571,
        kThresholdLine = 1564,
        kRequestStatus = 1549,
    };

    // panes: receiver of the battery verdicts; it must outlive the dialog. Created hidden.
    CConfigureBrasketBattery(const ReceiverWindowServices& services, StatusPanes& panes, QWidget* parent);

    // Sends the request; a failed send is reported in a box.
    void OnRequestStatus();

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;

  private:
    struct BatteryControls {
        QLineEdit* voltage = nullptr;
        QLineEdit* temperature = nullptr;
        QProgressBar* bar = nullptr;
        QLineEdit* verdict = nullptr;
    };
    QWidget* MakeBatteryGroup(const QString& title, BatteryControls& controls, int voltageId,
                              int temperatureId, int barId, int verdictId);
    QLineEdit* MakeField(int id);
    void ShowBattery(const BatteryControls& controls, const BatteryReading& reading);
    void ShowStatus(const BatteryStatusReply& reply);
    void ShowThresholds(const BatteryThresholdsReply& reply);

    StatusPanes& panes_;
    QLabel* powerSource_ = nullptr;
    QLineEdit* sourceVoltage_ = nullptr;
    BatteryControls battery1_;
    BatteryControls battery2_;
    QLineEdit* statusLine_ = nullptr;
    QLineEdit* lowThreshold_ = nullptr;
    QLineEdit* normalThreshold_ = nullptr;
    QLineEdit* highThreshold_ = nullptr;
    QLineEdit* thresholdLine_ = nullptr;
};
