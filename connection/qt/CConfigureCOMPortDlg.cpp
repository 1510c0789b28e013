#include "connection/qt/CConfigureCOMPortDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>
#include <optional>

#include "connection/BaudRates.h"
#include "connection/ListEntryMatch.h"
#include "connection/PortListEntries.h"
#include "streamshare/qt/CStreamShareDlg.h"
#include "frameapi/ProgramStatus.h"
#include "platform/Prompter.h"
#include "platform/qt/DialogControl.h"

namespace {

constexpr const char* kChecked = "CHECKED";
constexpr const char* kNotChecked = "NOTCHECKED";

bool IsSerialMode(LinkMode mode) {
    return mode == LINK_COM || mode == LINK_COM_PING || mode == LINK_COM_BAUD_SEARCH;
}

}  // namespace

CConfigureCOMPortDlg::CConfigureCOMPortDlg(const ReceiverWindowServices& services, ConnectionSession& session,
                                           ProfileStore& profile, const ProgramStatus& program,
                                           QWidget* parent, SerialPortRoots roots)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      session_(session),
      profile_(profile),
      program_(program),
      roots_(std::move(roots)) {
    setWindowTitle(QStringLiteral("Port Configuration"));
    BuildControls();
    session_.AddObserver(this);
    LoadSettings();
    ForwardChoices();
    ShowState(session_.State());
    WatchPortChanges();
}

CConfigureCOMPortDlg::~CConfigureCOMPortDlg() {
    relistTimer_.stop();
    session_.RemoveObserver(this);
}

QWidget* CConfigureCOMPortDlg::Control(int id) const { return FindControl(*this, id); }

void CConfigureCOMPortDlg::BuildControls() {
    auto* links = new QGroupBox(QStringLiteral("Connection"), this);
    auto* linkRow = new QHBoxLayout(links);
    radioCom_ = NameControl(new QRadioButton(QStringLiteral("COM Port"), links), kRadioCom);
    radioBluetooth_ = NameControl(new QRadioButton(QStringLiteral("Bluetooth"), links), kRadioBluetooth);
    radioEthernet_ = NameControl(new QRadioButton(QStringLiteral("Ethernet"), links), kRadioEthernet);
    radioUsb_ = NameControl(new QRadioButton(QStringLiteral("USB"), links), kRadioUsb);
    for (QRadioButton* radio : {radioCom_, radioBluetooth_, radioEthernet_, radioUsb_})
        linkRow->addWidget(radio);
    connect(radioCom_, &QRadioButton::clicked, this, [this] { OnLinkRadio(LINK_COM); });
    connect(radioBluetooth_, &QRadioButton::clicked, this, [this] { OnLinkRadio(LINK_BLUETOOTH); });
    connect(radioEthernet_, &QRadioButton::clicked, this, [this] { OnLinkRadio(LINK_ETHERNET); });
    connect(radioUsb_, &QRadioButton::clicked, this, [this] { OnLinkRadio(LINK_USB); });

    auto* serial = new QGroupBox(QStringLiteral("Serial Port"), this);
    auto* serialGrid = new QGridLayout(serial);
    portList_ = NameControl(new QComboBox(serial), kPortList);
    // Any path may be typed: a pseudo-terminal or a bridge has no sysfs entry.
    portList_->setEditable(true);
    portList_->setInsertPolicy(QComboBox::NoInsert);
    portList_->setMinimumContentsLength(28);
    showAll_ = NameControl(new QCheckBox(QStringLiteral("Show All COM Ports"), serial), kShowAllPorts);
    pingAll_ = NameControl(new QCheckBox(QStringLiteral("Ping All COM Ports"), serial), kPingAllPorts);
    baudList_ = NameControl(new QComboBox(serial), kBaudList);
    parityList_ = NameControl(new QComboBox(serial), kParityList);
    parityList_->addItems({QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd")});
    useRts_ = NameControl(new QCheckBox(QStringLiteral("Use RTS"), serial), kUseRts);
    useDtr_ = NameControl(new QCheckBox(QStringLiteral("Use DTR"), serial), kUseDtr);
    autoBaud_ = NameControl(new QPushButton(QStringLiteral("Auto Baud"), serial), kAutoBaud);
    serialGrid->addWidget(new QLabel(QStringLiteral("Port:"), serial), 0, 0);
    serialGrid->addWidget(portList_, 0, 1, 1, 3);
    serialGrid->addWidget(showAll_, 1, 1);
    serialGrid->addWidget(pingAll_, 1, 2, 1, 2);
    serialGrid->addWidget(new QLabel(QStringLiteral("Baud:"), serial), 2, 0);
    serialGrid->addWidget(baudList_, 2, 1);
    serialGrid->addWidget(new QLabel(QStringLiteral("Parity:"), serial), 2, 2);
    serialGrid->addWidget(parityList_, 2, 3);
    serialGrid->addWidget(useRts_, 3, 1);
    serialGrid->addWidget(useDtr_, 3, 2);
    serialGrid->addWidget(autoBaud_, 3, 3);
    connect(baudList_, &QComboBox::currentIndexChanged, this,
            [this](int index) { session_.SetBaudIndex(index); });
    connect(autoBaud_, &QPushButton::clicked, this, [this] { OnAutoBaud(); });

    auto* network = new QGroupBox(QStringLiteral("Ethernet"), this);
    auto* networkGrid = new QGridLayout(network);
    hostEdit_ = NameControl(new QLineEdit(network), kHostEdit);
    portEdit_ = NameControl(new QLineEdit(network), kPortEdit);
    netStatus_ = NameControl(new QLabel(QStringLiteral("IP Address: "), network), kNetStatus);
    netStatus_->setTextFormat(Qt::PlainText);
    udp1_ = NameControl(new QRadioButton(QStringLiteral("UDP 1"), network), kRadioUdp1);
    udp2_ = NameControl(new QRadioButton(QStringLiteral("UDP 2"), network), kRadioUdp2);
    tcp1_ = NameControl(new QRadioButton(QStringLiteral("TCP 1"), network), kRadioTcp1);
    tcp2_ = NameControl(new QRadioButton(QStringLiteral("TCP 2"), network), kRadioTcp2);
    networkGrid->addWidget(new QLabel(QStringLiteral("Hostname/IP: "), network), 0, 0);
    networkGrid->addWidget(hostEdit_, 0, 1, 1, 3);
    networkGrid->addWidget(new QLabel(QStringLiteral("Port:"), network), 1, 0);
    networkGrid->addWidget(portEdit_, 1, 1);
    auto* sockets = new QHBoxLayout;
    for (QRadioButton* radio : {udp1_, udp2_, tcp1_, tcp2_}) sockets->addWidget(radio);
    networkGrid->addLayout(sockets, 2, 0, 1, 4);
    networkGrid->addWidget(netStatus_, 3, 0, 1, 4);

    connect_ = NameControl(new QPushButton(QStringLiteral("Connect"), this), kConnect);
    disconnect_ = NameControl(new QPushButton(QStringLiteral("Disconnect"), this), kDisconnect);
    closeOnConnect_ =
        NameControl(new QCheckBox(QStringLiteral("Close this window when connected"), this), kCloseOnConnect);
    for (QPushButton* button : {connect_, disconnect_, autoBaud_}) button->setAutoDefault(false);
    connect(connect_, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(disconnect_, &QPushButton::clicked, this, [this] { OnDisconnect(); });
    QWidget* close = MakeCloseButton();

    buttons_ = new QHBoxLayout;
    buttons_->addWidget(connect_);
    buttons_->addWidget(disconnect_);
    buttons_->addStretch();
    buttons_->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(links);
    layout->addWidget(serial);
    layout->addWidget(network);
    layout->addWidget(closeOnConnect_);
    layout->addLayout(buttons_);
}

void CConfigureCOMPortDlg::AddShareButton(StreamShareSession& share, GpsdShareControl* gpsd) {
    if (share_ != nullptr) return;
    share_ = NameControl(new QPushButton(QStringLiteral("Share..."), this), kShare);
    share_->setAutoDefault(false);
    // In the stretch after Disconnect: the dialog's own controls keep their places.
    buttons_->insertWidget(2, share_);
    connect(share_, &QPushButton::clicked, this, [this, &share, gpsd] {
        if (shareDialog_ == nullptr) {
            shareDialog_ = new CStreamShareDlg(share, profile_, this);
            if (gpsd != nullptr) shareDialog_->AddGpsdChoice(*gpsd);
        }
        shareDialog_->show();
        shareDialog_->raise();
        shareDialog_->activateWindow();
    });
}

void CConfigureCOMPortDlg::LoadSettings() {
    settings_.Load(profile_);
    auto setting = [this](int index) { return settings_.Get(index); };

    const QString kind = setting(CONNECT_PORTTYPE);
    const LinkMode mode = kind == QLatin1String("USB")         ? LINK_USB
                          : kind == QLatin1String("ETHERNET")  ? LINK_ETHERNET
                          : kind == QLatin1String("BLUETOOTH") ? LINK_BLUETOOTH
                                                               : LINK_COM;
    session_.SelectLinkKind(mode);
    savedPort_ = setting(CONNECT_COM_NUMBER).toStdString();
    FillPortList();

    std::vector<std::string> ports;
    for (int i = 0; i < portList_->count(); ++i)
        ports.push_back(portList_->itemData(i).toString().toStdString());
    // An unplugged port is listed as not present: it comes back with its line settings.
    const int portIndex = FindSavedEntry(ports, savedPort_);
    std::error_code error;
    // A typed path that is not listed (a pseudo-terminal, a bridge) comes back while it exists.
    const bool typedPath =
        portIndex < 0 && savedPort_.starts_with('/') && std::filesystem::exists(savedPort_, error);
    if (portIndex >= 0 || typedPath) {
        if (portIndex >= 0) {
            portList_->setCurrentIndex(portIndex);
        } else {
            portList_->setEditText(QString::fromStdString(savedPort_));
        }
        auto select = [&](QComboBox* list, int index) {
            std::vector<std::string> entries;
            for (int i = 0; i < list->count(); ++i) entries.push_back(list->itemText(i).toStdString());
            const int found = FindSavedEntry(entries, setting(index).toStdString());
            if (found >= 0) list->setCurrentIndex(found);
        };
        select(baudList_, CONNECT_COM_BAUD);
        select(parityList_, CONNECT_COM_PARITY);
        useRts_->setChecked(setting(CONNECT_COM_USERTS) == QLatin1String(kChecked));
        useDtr_->setChecked(setting(CONNECT_COM_USEDTR) == QLatin1String(kChecked));
    }

    hostEdit_->setText(setting(CONNECT_ETH_IPADDR));
    portEdit_->setText(setting(CONNECT_ETH_PORT));
    netStatus_->clear();
    const QString socket = setting(CONNECT_ETH_SOCKET);
    QRadioButton* chosen = socket == QLatin1String("UDP1")   ? udp1_
                           : socket == QLatin1String("TCP1") ? tcp1_
                           : socket == QLatin1String("TCP2") ? tcp2_
                                                             : udp2_;
    chosen->setChecked(true);
    closeOnConnect_->setChecked(setting(CONNECT_CLOSE_ON) == QLatin1String(kChecked));
    connect_->setEnabled(true);
    disconnect_->setEnabled(false);
}

void CConfigureCOMPortDlg::ForwardChoices() {
    SendChoices();
    connect(portList_, &QComboBox::currentTextChanged, this, [this] { SendChoices(); });
    connect(parityList_, &QComboBox::currentIndexChanged, this, [this] { SendChoices(); });
    for (QAbstractButton* box :
         std::initializer_list<QAbstractButton*>{useRts_, useDtr_, udp1_, udp2_, tcp1_, tcp2_})
        connect(box, &QAbstractButton::toggled, this, [this] { SendChoices(); });
    for (QLineEdit* edit : {hostEdit_, portEdit_})
        connect(edit, &QLineEdit::textChanged, this, [this] { SendChoices(); });
}

void CConfigureCOMPortDlg::SendChoices() {
    session_.SetSerialPort(SelectedSerialPort());
    session_.SetNetwork(SelectedNetwork());
}

void CConfigureCOMPortDlg::OnLinkRadio(LinkMode kind) {
    session_.SelectLinkKind(kind);
    if (kind != LINK_ETHERNET) FillPortList();
}

void CConfigureCOMPortDlg::FillPortList() {
    std::vector<SSerInfo> ports = EnumerateComPorts(roots_);
    lastPorts_ = ports;
    if (pingAll_->isChecked()) ProbeComPorts(ports, roots_);

    const QString remembered = portList_->currentText();
    std::vector<PortListEntry> entries =
        PortListFor(ports, session_.Handshake().Mode(), showAll_->isChecked());
    std::error_code error;
    if (std::optional<PortListEntry> absent =
            AbsentSavedPortEntry(entries, savedPort_, std::filesystem::exists(savedPort_, error)))
        entries.push_back(*absent);
    portList_->clear();
    std::vector<std::string> paths;
    for (const PortListEntry& entry : entries) {
        portList_->addItem(QString::fromStdString(entry.text), QString::fromStdString(entry.port));
        paths.push_back(entry.port);
    }
    const int index = FindSavedEntry(paths, PortOfEntryText(remembered.toStdString()));
    if (index >= 0) {
        portList_->setCurrentIndex(index);
    } else if (!remembered.isEmpty()) {
        // A typed path stays as it was typed.
        portList_->setEditText(remembered);
    } else if (!entries.empty()) {
        portList_->setCurrentIndex(0);
    }

    const int baudIndex = baudList_->currentIndex() >= 0 ? baudList_->currentIndex() : kDefaultBaudIndex;
    baudList_->clear();
    for (int rate : g_baudRates) baudList_->addItem(QString::number(rate));
    baudList_->setCurrentIndex(baudIndex);
    if (parityList_->count() > 0 && parityList_->currentIndex() < 0) parityList_->setCurrentIndex(0);
}

void CConfigureCOMPortDlg::WatchPortChanges() {
    // A port's node comes and goes in the device folder as it arrives or leaves: a change there
    // re-lists at once. A folder that cannot be watched is re-listed on a timer.
    if (portWatcher_.addPath(QString::fromStdString(roots_.dev))) {
        connect(&portWatcher_, &QFileSystemWatcher::directoryChanged, this, [this] { CheckPortChanges(); });
        return;
    }
    connect(&relistTimer_, &QTimer::timeout, this, [this] { CheckPortChanges(); });
    relistTimer_.start(kRelistPeriodMs);
}

void CConfigureCOMPortDlg::CheckPortChanges() {
    if (EnumerateComPorts(roots_) == lastPorts_) return;
    CheckUsbRemoval();
    FillPortList();
}

void CConfigureCOMPortDlg::CheckUsbRemoval() {
    if (session_.Handshake().Mode() != LINK_USB || !session_.IsConnected()) return;
    if (!Link().IsSerialInputOpen()) return;
    if (!IsReceiverUsbPort(SelectedSerialPort().portName, roots_)) OnDisconnect();
}

void CConfigureCOMPortDlg::OnConnect() {
    session_.SetBaudIndex(baudList_->currentIndex());
    session_.Connect();
}

void CConfigureCOMPortDlg::OnDisconnect() { session_.Disconnect(); }

bool CConfigureCOMPortDlg::IsIdle() const {
    return connect_->isEnabled() && !disconnect_->isEnabled() && !session_.IsConnected();
}

void CConfigureCOMPortDlg::OnAutoBaud() { session_.AutoBaud(); }

void CConfigureCOMPortDlg::SaveSettingsAndHide() {
    auto checked = [](const QCheckBox* box) {
        return QString::fromLatin1(box->isChecked() ? kChecked : kNotChecked);
    };
    savedPort_ = PortOfEntryText(portList_->currentText().toStdString());
    settings_.Set(CONNECT_PORTTYPE, CheckedLinkKind());
    settings_.Set(CONNECT_COM_NUMBER, QString::fromStdString(savedPort_));
    settings_.Set(CONNECT_COM_BAUD, baudList_->currentText());
    settings_.Set(CONNECT_COM_PARITY, parityList_->currentText());
    settings_.Set(CONNECT_COM_USERTS, checked(useRts_));
    settings_.Set(CONNECT_COM_USEDTR, checked(useDtr_));
    settings_.Set(CONNECT_ETH_PORT, portEdit_->text());
    settings_.Set(CONNECT_ETH_IPADDR, hostEdit_->text());
    settings_.Set(CONNECT_ETH_SOCKET, CheckedSocket());
    settings_.Set(CONNECT_CLOSE_ON, checked(closeOnConnect_));
    settings_.Save(profile_);
    OnCloseButton();
}

// Close stores the settings; Escape only hides.
void CConfigureCOMPortDlg::OnCloseClicked() { SaveSettingsAndHide(); }

QString CConfigureCOMPortDlg::CheckedLinkKind() const {
    if (radioBluetooth_->isChecked()) return QStringLiteral("BLUETOOTH");
    if (radioEthernet_->isChecked()) return QStringLiteral("ETHERNET");
    if (radioUsb_->isChecked()) return QStringLiteral("USB");
    return QStringLiteral("COM");
}

QString CConfigureCOMPortDlg::CheckedSocket() const {
    if (udp1_->isChecked()) return QStringLiteral("UDP1");
    if (tcp1_->isChecked()) return QStringLiteral("TCP1");
    if (tcp2_->isChecked()) return QStringLiteral("TCP2");
    return QStringLiteral("UDP2");
}

SerialPortChoice CConfigureCOMPortDlg::SelectedSerialPort() const {
    SerialPortChoice choice;
    choice.portName = PortOfEntryText(portList_->currentText().trimmed().toStdString());
    choice.parityText = parityList_->currentText().toStdString();
    choice.useDtr = useDtr_->isChecked();
    choice.useRts = useRts_->isChecked();
    return choice;
}

NetworkChoice CConfigureCOMPortDlg::SelectedNetwork() const {
    NetworkChoice choice;
    choice.host = hostEdit_->text().trimmed().toStdString();
    choice.portText = portEdit_->text().trimmed().toStdString();
    choice.udp = udp1_->isChecked() || udp2_->isChecked();
    return choice;
}

bool CConfigureCOMPortDlg::AskUseSilentPort(const std::string& question) {
    // Asked from the event loop, not from inside the handshake's tick: the box's own loop keeps
    // packets and events flowing, and the answer comes back as a call of its own.
    QTimer::singleShot(0, this, [this, question] {
        const QString caption = program_.GetTitle();
        const bool yes = Prompts().Ask(question, caption.toStdString(), PromptButtons::YesNo,
                                       PromptIcon::Question) == PromptAnswer::Yes;
        session_.OnSilentPortAnswer(yes);
    });
    return true;
}

void CConfigureCOMPortDlg::ShowLinkMode(LinkMode mode) {
    const bool testing = mode == LINK_COM_PING || mode == LINK_COM_BAUD_SEARCH;
    QRadioButton* checked = IsSerialMode(mode)       ? radioCom_
                            : mode == LINK_BLUETOOTH ? radioBluetooth_
                            : mode == LINK_ETHERNET  ? radioEthernet_
                                                     : radioUsb_;
    checked->setChecked(true);
    if (testing) {
        for (QRadioButton* radio : {radioCom_, radioBluetooth_, radioEthernet_, radioUsb_})
            radio->setEnabled(false);
    }
    portList_->setEnabled(mode == LINK_COM || mode == LINK_BLUETOOTH || mode == LINK_USB);
    for (QCheckBox* box : {showAll_, pingAll_}) box->setEnabled(mode != LINK_ETHERNET);
    for (QWidget* control :
         std::initializer_list<QWidget*>{baudList_, parityList_, useRts_, useDtr_, autoBaud_})
        control->setEnabled(mode == LINK_COM);
    for (QWidget* control : std::initializer_list<QWidget*>{hostEdit_, portEdit_, udp1_, udp2_, tcp1_, tcp2_})
        control->setEnabled(mode == LINK_ETHERNET);
}

void CConfigureCOMPortDlg::ConnectionChanged(const ConnectionState& state, ConnectionChange change) {
    switch (change) {
        case ConnectionChange::kLinkMode:
            return ShowLinkMode(state.linkMode);
        case ConnectionChange::kBaudIndex:
            return baudList_->setCurrentIndex(state.baudIndex);
        case ConnectionChange::kPhase:
            return ShowPhase(state);
        case ConnectionChange::kMessage:
            return netStatus_->setText(QString::fromStdString(state.message));
        case ConnectionChange::kLinkMade:
            if (closeOnConnect_->isChecked()) SaveSettingsAndHide();
            return;
        case ConnectionChange::kConnectFailed: {
            const QString caption = program_.GetTitle();
            Prompts().Ask(state.message, caption.toStdString(), PromptButtons::Ok, PromptIcon::Information);
            return;
        }
        case ConnectionChange::kPortsChanged:
            return FillPortList();
        case ConnectionChange::kLinkLost:
            return ShowLinkLost();
    }
}

void CConfigureCOMPortDlg::ShowPhase(const ConnectionState& state) {
    switch (state.phase) {
        case ConnectionPhase::kOpening:
            connect_->setEnabled(false);
            disconnect_->setEnabled(true);
            autoBaud_->setEnabled(false);
            return;
        case ConnectionPhase::kConnected:
            for (QWidget* control : std::initializer_list<QWidget*>{
                     radioCom_, radioBluetooth_, radioEthernet_, radioUsb_, portList_, showAll_, pingAll_,
                     baudList_, parityList_, useRts_, useDtr_, hostEdit_, portEdit_, udp1_, udp2_, tcp1_,
                     tcp2_, connect_, autoBaud_})
                control->setEnabled(false);
            disconnect_->setEnabled(true);
            return;
        case ConnectionPhase::kDisconnected:
            for (QRadioButton* radio : {radioCom_, radioBluetooth_, radioEthernet_, radioUsb_})
                radio->setEnabled(true);
            if (state.linkMode != LINK_COM_PING) ShowLinkMode(state.linkMode);
            connect_->setEnabled(true);
            disconnect_->setEnabled(false);
            netStatus_->clear();
            return;
    }
}

void CConfigureCOMPortDlg::ShowState(const ConnectionState& state) {
    // A dialog made with no link shows the choices it loaded.
    if (state.phase == ConnectionPhase::kDisconnected) return;
    ShowLinkMode(state.linkMode);
    if (IsBaudIndex(state.baudIndex)) baudList_->setCurrentIndex(state.baudIndex);
    ShowPhase(state);
    netStatus_->setText(QString::fromStdString(state.message));
}

void CConfigureCOMPortDlg::ShowLinkLost() {
    showNormal();
    raise();
    activateWindow();
}
