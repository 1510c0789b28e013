#pragma once
// "KM-7410 Radio Configuration And Status" (template 235): configures the receiver's UHF radio
// modem with "[RADIO]" and shows its "[RADIOSTAT]" status. Send is enabled only while every
// field passes its check; a status request waits 5 s for its answer.

#include <array>

#include "receiversetup/RadioCommand.h"
#include "receiversetup/RadioStatusWait.h"
#include "dialogbase/CConfigureBaseDlg.h"
#include "platform/Clock.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct RadioFieldCheck;

class CConfigureBrasketRadio : public CConfigureBaseDlg {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 235;
    // How often the status wait looks at its clock.
    static constexpr unsigned kTickMs = 500;
    static constexpr int kMinimumWidth = 820;
    enum ControlId {
        kRadioOn = 1529,
        kRadioOff = 1530,
        kFrequency = 1543,
        kFrequencyMin = 1570,
        kFrequencyMax = 1571,
        kPower = 1538,
        kThreshold = 1542,
        kThresholdMin = 1568,
        kThresholdMax = 1572,
        kNetworkId = 1539,
        kNetworkIdRange = 1569,
        kWidth12_5 = 1531,
        kWidth25 = 1532,
        kSatel = 1533,
        kPacificCrest4Fsk = 1545,
        kPacificCrestGmsk = 1546,
        kTrimtalk = 1547,
        kSend = 1535,
        kRetrieve = 1536,
        kSoftwareVersion = 1558,
        kSerialNumber = 1561,
        kStatusText = 1540,
    };

    // The clock must outlive the dialog. Created hidden.
    CConfigureBrasketRadio(const ReceiverWindowServices& services, const Clock& clock, QWidget* parent);

    bool CanSend() const;
    void OnSend();
    void OnRetrieve();
    void OnTimer(unsigned id) override;

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;

  private:
    enum Flag {
        kOnOffFlag,
        kFrequencyFlag,
        kPowerFlag,
        kThresholdFlag,
        kNetworkIdFlag,
        kWidthFlag,
        kProtocolFlag
    };
    static constexpr int kFlagCount = 7;

    void BuildControls();
    void CheckFrequency();
    void CheckThreshold();
    void CheckNetworkId();
    void SetRadio(bool on);
    void SetWidth(RadioChannelWidth width);
    void SelectProtocol(RadioProtocol protocol);
    void ShowCheck(const RadioFieldCheck& check, QLabel* first, QLabel* second);
    void UpdateSend();
    RadioProtocol SelectedProtocol() const;
    RadioSettings SettingsFromControls() const;
    // Sends the status request and starts the wait; a failed send is reported.
    bool RequestStatus();
    void ReportSendFailure();
    void OnStatus(const std::string& line);
    void SetStatusText(const std::string& text);
    std::string StatusText() const;

    RadioStatusWait wait_;
    std::array<bool, kFlagCount> flags_{false, true, true, true, true, true, true};
    QRadioButton* on_ = nullptr;
    QRadioButton* off_ = nullptr;
    QLineEdit* frequency_ = nullptr;
    QLabel* frequencyMin_ = nullptr;
    QLabel* frequencyMax_ = nullptr;
    QListWidget* power_ = nullptr;
    QLineEdit* threshold_ = nullptr;
    QLabel* thresholdMin_ = nullptr;
    QLabel* thresholdMax_ = nullptr;
    QLineEdit* networkId_ = nullptr;
    QLabel* networkIdRange_ = nullptr;
    QRadioButton* width12_5_ = nullptr;
    QRadioButton* width25_ = nullptr;
    std::array<QRadioButton*, 4> protocols_{};
    QPushButton* send_ = nullptr;
    QLineEdit* softwareVersion_ = nullptr;
    QLineEdit* serialNumber_ = nullptr;
    QPlainTextEdit* status_ = nullptr;
};
