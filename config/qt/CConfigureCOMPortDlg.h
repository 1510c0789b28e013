#pragma once
// The connection dialog (template 243, "Port Configuration"): the user picks a serial port (by
// its /dev path, from the discovered list or typed), a Bluetooth or USB port, or a network
// socket, and connects. The ConnectionHandshake proves that a receiver answers; this window holds
// the controls, carries out the handshake's calls on the receiver's port, shows the connected
// look in the main frame, keeps settings 0-8 and follows device arrival, removal and hang-ups.

#include <QFileSystemWatcher>
#include <QTimer>
#include <string>
#include <vector>

#include "config/ConnectionHandshake.h"
#include "config/HandshakeHost.h"
#include "config/qt/base/CConfigureBaseDlg.h"
#include "flexio/FlexIOFailure.h"
#include "flexio/ReceiverPortControl.h"
#include "flexio/SerialPortDiscovery.h"
#include "frameapi/ConnectionDialogControl.h"

class ConnectionHost;
class ProgramStatus;
class StatusPanes;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CConfigureCOMPortDlg : public CConfigureBaseDlg, public HandshakeHost, public ConnectionDialogControl {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 243;
    static constexpr int kTimerPeriodMs = 1000;
    // How often the port list is compared with the machine's ports when the device folder cannot
    // be watched.
    static constexpr int kRelistPeriodMs = 2000;

    enum ControlId {
        kRadioCom = 1466,
        kRadioBluetooth = 1470,
        kRadioEthernet = 1472,
        kRadioUsb = 1474,
        kPortList = 1202,
        kShowAllPorts = 1141,
        kPingAllPorts = 1144,
        kBaudList = 1142,
        kParityList = 1143,
        kUseRts = 1136,
        kUseDtr = 1201,
        kHostEdit = 1416,
        kPortEdit = 1475,
        kNetStatus = 1519,
        kRadioUdp1 = 1481,
        kRadioUdp2 = 1486,
        kRadioTcp1 = 1489,
        kRadioTcp2 = 1491,
        kConnect = 1364,
        kDisconnect = 1366,
        kAutoBaud = 1203,
        kCloseOnConnect = 1476,
    };

    // port: opens, re-points and closes the receiver's port and the network input; connection: the
    // stored settings; panes: the title and the control-port pane; program: the caption of its
    // boxes; receiverPort: the port the handshake opened. They and the clock must outlive the
    // dialog. Created hidden.
    CConfigureCOMPortDlg(const ReceiverWindowServices& services, ReceiverPortControl& port,
                         ConnectionHost& connection, StatusPanes& panes, const ProgramStatus& program,
                         ReceiverPortSettings& receiverPort, const Clock& clock, QWidget* parent,
                         SerialPortRoots roots = {});
    ~CConfigureCOMPortDlg() override;

    ConnectionHandshake& Handshake() { return handshake_; }
    bool IsConnected() const { return handshake_.IsConnected(); }
    // The widget with a control id, for the frame's loaders and for tests.
    QWidget* Control(int id) const;

    void OnAutoBaud();
    // Stores settings 0-8 and hides the dialog.
    void SaveSettingsAndHide();
    // Rebuilds the port list from the machine's ports.
    void FillPortList();
    // Compares the machine's ports with the last listing; a change refreshes the list.
    void CheckPortChanges();

    // ConnectionDialogControl
    void SelectBaudRate(int baud) override;
    void OnDisconnect() override;
    bool IsIdle() const override;
    void OnConnect() override;

    void OnTimer(unsigned id) override;
    intptr_t OnWindowMessage(WindowMessage& msg) override;

    // HandshakeHost
    SerialPortChoice SelectedSerialPort() const override;
    NetworkChoice SelectedNetwork() const override;
    bool OpenSerialInput(const std::string& config, bool overlapped) override;
    bool ReconfigureSerialInput(const std::string& config) override;
    bool CloseSerialInput() override;
    bool IsConnectedPort(const std::string& port) const override;
    bool OpenEthernetInput(const std::string& config) override;
    bool CloseEthernetInput() override;
    bool SendCommand(const std::string& text) override;
    bool SendEthernetCommand(const std::string& text) override;
    void Subscribe(HandshakeInput input, const std::string& name) override;
    void Unsubscribe(HandshakeInput input, const std::string& name) override;
    void StartTimer() override;
    void StopTimer() override;
    void AskUseSilentPort(const std::string& question) override;
    void ShowLinkMode(LinkMode mode) override;
    void ShowBaudIndex(int index) override;
    void ShowOpening() override;
    void ShowConnected() override;
    void CloseWhenConnected() override;
    void ShowDisconnected() override;
    void ShowConnectFailure() override;
    void ShowStatus(const std::string& text) override;
    void RefreshPortList() override;
    void NetworkOpened(const std::string& config, bool tcp) override;

  protected:
    void OnPacket(const CQZTFlexIOPacket* packet) override;
    void OnCloseClicked() override;

  private:
    void BuildControls();
    void LoadSettings();
    void OnLinkRadio(LinkMode kind);
    // The receiver's input failed by itself (FLEXIO_SERIAL_FAILED, FLEXIO_ETHERNET_FAILED): the
    // link is closed and the dialog comes forward, unless the Bluetooth cycle restores it.
    void OnInputFailed(int event, int deviceId);
    QString CheckedLinkKind() const;
    QString CheckedSocket() const;
    void CheckUsbRemoval();
    void WatchPortChanges();

    ReceiverPortControl& port_;
    ConnectionHost& connection_;
    StatusPanes& panes_;
    const ProgramStatus& program_;
    const SerialPortRoots roots_;
    std::vector<SSerInfo> lastPorts_;
    QFileSystemWatcher portWatcher_;
    QTimer relistTimer_;

    QRadioButton* radioCom_ = nullptr;
    QRadioButton* radioBluetooth_ = nullptr;
    QRadioButton* radioEthernet_ = nullptr;
    QRadioButton* radioUsb_ = nullptr;
    QComboBox* portList_ = nullptr;
    QCheckBox* showAll_ = nullptr;
    QCheckBox* pingAll_ = nullptr;
    QComboBox* baudList_ = nullptr;
    QComboBox* parityList_ = nullptr;
    QCheckBox* useRts_ = nullptr;
    QCheckBox* useDtr_ = nullptr;
    QLineEdit* hostEdit_ = nullptr;
    QLineEdit* portEdit_ = nullptr;
    QLabel* netStatus_ = nullptr;
    QRadioButton* udp1_ = nullptr;
    QRadioButton* udp2_ = nullptr;
    QRadioButton* tcp1_ = nullptr;
    QRadioButton* tcp2_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    QPushButton* autoBaud_ = nullptr;
    QCheckBox* closeOnConnect_ = nullptr;
    // Why the last open of the receiver's port failed; a default one after a good open.
    FlexIOFailure portOpenFailure_;
    std::string portOpenName_;

    // Last: it calls back into the controls above.
    ConnectionHandshake handshake_;
};
