#pragma once
// The connection dialog (template 243, "Port Configuration"): the user picks a serial port (by
// its /dev path, from the discovered list or typed), a Bluetooth or USB port, or a network
// socket, and connects. The program's ConnectionSession holds the link; this window shows it,
// hands it the controls' choices and buttons, keeps the connection settings and follows device
// arrival and removal.

#include <QFileSystemWatcher>
#include <QTimer>
#include <string>
#include <vector>

#include "connection/ConnectionSession.h"
#include "connection/ConnectionSessionObserver.h"
#include "dialogbase/CConfigureBaseDlg.h"
#include "flexio/SerialPortDiscovery.h"
#include "frameapi/CConnectionSettings.h"

class ProfileStore;
class ProgramStatus;
class QAbstractButton;
class CStreamShareDlg;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class GpsdShareControl;
class StreamShareSession;

class CConfigureCOMPortDlg : public CConfigureBaseDlg, private ConnectionSessionObserver {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 243;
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
        // Opens the sharing window; there only once AddShareButton was called.
        kShare = 1990,
    };

    // session: the link this window shows; profile: where settings 0-9 are kept; program: the
    // caption of its boxes. They must outlive the dialog. Created hidden.
    CConfigureCOMPortDlg(const ReceiverWindowServices& services, ConnectionSession& session,
                         ProfileStore& profile, const ProgramStatus& program, QWidget* parent,
                         SerialPortRoots roots = {});
    ~CConfigureCOMPortDlg() override;

    const ConnectionHandshake& Handshake() const { return session_.Handshake(); }
    bool IsConnected() const { return session_.IsConnected(); }
    // The widget with a control id, for the frame's loaders and for tests.
    QWidget* Control(int id) const;
    // Adds "Share..." beside the connect buttons; it opens the window of the session and of the
    // gpsd server, where there is one, which outlive the dialog.
    void AddShareButton(StreamShareSession& share, GpsdShareControl* gpsd = nullptr);
    // Null until "Share..." is first pressed.
    CStreamShareDlg* ShareDialog() const { return shareDialog_; }

    void OnAutoBaud();
    // Stores the ten settings and hides the dialog.
    void SaveSettingsAndHide();
    // Rebuilds the port list from the machine's ports.
    void FillPortList();
    // Compares the machine's ports with the last listing; a change refreshes the list.
    void CheckPortChanges();

    void OnDisconnect();
    // True while the dialog shows its disconnected look (Connect enabled, Disconnect disabled) and
    // the session holds no link.
    bool IsIdle() const;
    void OnConnect();
    // What the controls hold now.
    SerialPortChoice SelectedSerialPort() const;
    NetworkChoice SelectedNetwork() const;

  protected:
    void OnCloseClicked() override;

  private:
    // ConnectionSessionObserver
    bool AskUseSilentPort(const std::string& question) override;
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override;

    // The session's state as the controls show it: the link mode's layout (radios, enabled
    // controls), the baud rate, the look of the phase and the status line.
    void ShowLinkMode(LinkMode mode);
    void ShowPhase(const ConnectionState& state);
    // The whole state, for a dialog made while a link opens or is connected.
    void ShowState(const ConnectionState& state);
    // The user sees at once that the link has gone.
    void ShowLinkLost();

    void BuildControls();
    void LoadSettings();
    // From here on every change of the port and network controls reaches the session.
    void ForwardChoices();
    void SendChoices();
    void OnLinkRadio(LinkMode kind);
    QString CheckedLinkKind() const;
    QString CheckedSocket() const;
    void CheckUsbRemoval();
    void WatchPortChanges();

    ConnectionSession& session_;
    ProfileStore& profile_;
    CConnectionSettings settings_;
    const ProgramStatus& program_;
    const SerialPortRoots roots_;
    // The port the settings keep: listed, marked as not present, while it is unplugged.
    std::string savedPort_;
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
    QHBoxLayout* buttons_ = nullptr;
    QPushButton* share_ = nullptr;
    CStreamShareDlg* shareDialog_ = nullptr;
};
