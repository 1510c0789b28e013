#include "connection/ConnectionHandshake.h"

#include "connection/BaudRates.h"
#include "receiversetup/CommandAck.h"
#include "receiversetup/ZephReplyLine.h"
#include "message/TextHelpers.h"

namespace {

constexpr const char* kPing = "[PING]";
constexpr const char* kPioPing = "[PIOPING]";
constexpr const char* kVersion = "[VERSION]";
constexpr const char* kEthvcom = "[ETHVCOM]";
constexpr const char* kOk = "[OK]";
constexpr const char* kEthvcomClear = "[ETHVCOM]ON,0.0.0.0,0\r\n";

// Keep-alive timing of the Bluetooth cycle, in whole seconds of elapsed time.
constexpr int64_t kBluetoothPingAfter = 5;
constexpr int64_t kBluetoothReopenAfter = 10;

}  // namespace

ConnectionHandshake::ConnectionHandshake(HandshakeHost& host, const Clock& clock,
                                         ReceiverPortSettings& receiverPort)
    : host_(host), clock_(clock), receiverPort_(receiverPort), baudIndex_(kDefaultBaudIndex) {}

void ConnectionHandshake::SelectLinkKind(LinkMode kind) {
    if (kind != LINK_COM && kind != LINK_BLUETOOTH && kind != LINK_ETHERNET && kind != LINK_USB) return;
    const bool busy = connected_ || mode_ == LINK_COM_PING || mode_ == LINK_COM_BAUD_SEARCH ||
                      netState_ != NETLINK_IDLE || bluetoothCycle_ != BTCYCLE_IDLE;
    if (busy) return;
    SetMode(kind);
}

void ConnectionHandshake::SetBaudIndex(int index) { baudIndex_ = index; }

bool ConnectionHandshake::SelectBaudRate(int baud) {
    const int index = BaudIndexOf(baud);
    if (index < 0) return false;
    baudIndex_ = index;
    Tell(ConnectionChange::kBaudIndex);
    receiverPort_.baudRate = baud;
    return true;
}

void ConnectionHandshake::Connect() {
    if (connected_) return;
    switch (mode_) {
        case LINK_COM:
            if (!OpenReceiverPort(baudIndex_, true)) return Fail();
            SetMode(LINK_COM_PING);
            SetPhase(ConnectionPhase::kOpening);
            host_.Subscribe(HandshakeInput::kReceiverPort, kPing);
            pingRequests_ = 0;
            SendHandshakeRequest();
            return;
        case LINK_BLUETOOTH:
            if (!OpenReceiverPort(baudIndex_, false)) return Fail();
            host_.StartTimer();
            bluetoothCycle_ = BTCYCLE_PING;
            StampHandshakeTime();
            host_.Subscribe(HandshakeInput::kReceiverPort, kPioPing);
            SetPhase(ConnectionPhase::kOpening);
            // Hidden now, not at each keep-alive reply: the cycle runs as long as the link.
            Tell(ConnectionChange::kLinkMade);
            return;
        case LINK_ETHERNET: {
            const NetworkChoice network = host_.SelectedNetwork();
            if (network.host.empty()) return;
            const std::optional<std::string> config = EthernetConfigString(network);
            if (!config || !host_.OpenEthernetInput(*config)) return Fail();
            host_.NetworkOpened(*config, !network.udp);
            StartNetworkLink();
            SetPhase(ConnectionPhase::kOpening);
            return;
        }
        case LINK_USB:
            if (!OpenReceiverPort(baudIndex_, true)) return Fail();
            connected_ = true;
            SetPhase(ConnectionPhase::kConnected);
            Tell(ConnectionChange::kLinkMade);
            return;
        case LINK_COM_PING:
        case LINK_COM_BAUD_SEARCH:
            return;
    }
}

void ConnectionHandshake::Disconnect() {
    // An answer to a question still open is about a link that is going away.
    questionPending_ = false;
    switch (mode_) {
        case LINK_COM_PING:
        case LINK_COM:
        case LINK_COM_BAUD_SEARCH:
            CloseReceiverPort();
            connected_ = false;
            EnterDisconnected();
            return;
        case LINK_BLUETOOTH:
            CloseReceiverPort();
            bluetoothCycle_ = BTCYCLE_IDLE;
            connected_ = false;
            EnterDisconnected();
            return;
        case LINK_USB:
            if (!connected_) return;
            CloseReceiverPort();
            connected_ = false;
            EnterDisconnected();
            return;
        case LINK_ETHERNET:
            if (netState_ == NETLINK_PINGING || netState_ == NETLINK_CONNECTED) {
                netState_ = NETLINK_CLOSING;
                SendEthvcomClear();
            } else {
                CloseNetworkLink();
            }
            return;
    }
}

bool ConnectionHandshake::LinkLost() {
    if (mode_ == LINK_BLUETOOTH && bluetoothCycle_ != BTCYCLE_IDLE) {
        // A Bluetooth line comes and goes with the radio: the cycle opens the port again later,
        // and the link counts as connected meanwhile.
        if (bluetoothCycle_ != BTCYCLE_REOPEN) {
            host_.CloseSerialInput();
            bluetoothCycle_ = BTCYCLE_REOPEN;
            StampHandshakeTime();
        }
        return false;
    }
    if (mode_ != LINK_ETHERNET) {
        Disconnect();
        return true;
    }
    questionPending_ = false;
    if (netState_ != NETLINK_IDLE) CloseNetworkLink();
    return true;
}

void ConnectionHandshake::AutoBaud() {
    if (mode_ != LINK_COM || connected_) return;
    SetMode(LINK_COM_BAUD_SEARCH);
    SetPhase(ConnectionPhase::kOpening);
    baudIndex_ = kDefaultBaudIndex;
    Tell(ConnectionChange::kBaudIndex);
    if (!OpenReceiverPort(baudIndex_, true)) {
        Tell(ConnectionChange::kConnectFailed);
        CloseReceiverPort();
        connected_ = false;
        EnterDisconnected();
        return;
    }
    versionRequests_ = 0;
    SendHandshakeRequest();
}

void ConnectionHandshake::SendHandshakeRequest() {
    switch (mode_) {
        case LINK_COM_PING:
            ++pingRequests_;
            host_.SendCommand("[PING]\r\n");
            host_.StartTimer();
            break;
        case LINK_BLUETOOTH:
            host_.SendCommand("[PIOPING]\r\n");
            break;
        case LINK_COM_BAUD_SEARCH:
            ++versionRequests_;
            host_.Subscribe(HandshakeInput::kReceiverPort, kVersion);
            host_.SendCommand("[VERSION]\r\n");
            host_.StartTimer();
            break;
        default:
            break;
    }
    StampHandshakeTime();
}

void ConnectionHandshake::OnTick() {
    switch (mode_) {
        case LINK_COM_PING:
            return TickComPing();
        case LINK_COM_BAUD_SEARCH:
            return TickBaudSearch();
        case LINK_BLUETOOTH:
            return TickBluetooth();
        case LINK_ETHERNET:
            return TickEthernet();
        case LINK_COM:
        case LINK_USB:
            host_.StopTimer();
            return;
    }
}

void ConnectionHandshake::TickComPing() {
    if (questionPending_) return;
    if (pingRequests_ < kMaxRequests) return SendHandshakeRequest();
    host_.StopTimer();
    questionPending_ = true;
    host_.AskUseSilentPort(kSilentPortQuestion);
}

void ConnectionHandshake::TickBaudSearch() {
    if (versionRequests_ < kMaxRequests) return SendHandshakeRequest();
    versionRequests_ = 0;
    baudIndex_ = NextSearchBaudIndex(baudIndex_);
    Tell(ConnectionChange::kBaudIndex);
    if (baudIndex_ == kDefaultBaudIndex) {
        // Every rate has been tried.
        CloseReceiverPort();
        connected_ = false;
        EnterDisconnected();
        return;
    }
    // A refused rate is still asked at: the request count ends it like silence does.
    ReconfigureReceiverPort(baudIndex_);
    SendHandshakeRequest();
}

void ConnectionHandshake::TickBluetooth() {
    switch (bluetoothCycle_) {
        case BTCYCLE_PING:
            if (Elapsed() > kBluetoothPingAfter) {
                StampHandshakeTime();
                SendHandshakeRequest();
                bluetoothCycle_ = BTCYCLE_REPLY;
            }
            return;
        case BTCYCLE_REPLY:
            if (Elapsed() > kBluetoothPingAfter && host_.IsConnectedPort(receiverPort_.portName)) {
                host_.CloseSerialInput();
                bluetoothCycle_ = BTCYCLE_REOPEN;
                StampHandshakeTime();
            }
            return;
        case BTCYCLE_REOPEN:
            // At the rate the link was opened with (or moved to since), the one the baud list
            // shows: a receiver on a line whose rate matters hears nothing at any other.
            if (Elapsed() > kBluetoothReopenAfter && OpenReceiverPort(baudIndex_, false)) {
                bluetoothCycle_ = BTCYCLE_PING;
                StampHandshakeTime();
                host_.Subscribe(HandshakeInput::kReceiverPort, kPioPing);
            }
            return;
        case BTCYCLE_IDLE:
            return;
    }
}

void ConnectionHandshake::TickEthernet() {
    if (netPingRequests_ < kMaxRequests) {
        if (netState_ == NETLINK_PINGING) {
            ++netPingRequests_;
            if (!host_.SendEthernetCommand("[PING]\r\n")) {
                SetMessage("Could not connect to destination. Retrying...");
            }
            host_.StartTimer();
        } else if (netState_ == NETLINK_CLOSING) {
            ++netPingRequests_;
            if (!host_.SendEthernetCommand(kEthvcomClear)) {
                SetMessage("Transmission failure. Closing connection...");
            }
            host_.StartTimer();
        }
        return;
    }
    if (netState_ == NETLINK_PINGING) {
        netState_ = NETLINK_CLOSING;
        SendEthvcomClear();
    } else if (netState_ == NETLINK_CLOSING) {
        CloseNetworkLink();
    }
}

void ConnectionHandshake::OnPacket(const std::string& name, const std::string& text) {
    switch (mode_) {
        case LINK_COM_PING:
            if (name == kPing) AcceptComLink();
            return;
        case LINK_ETHERNET:
            return OnNetworkPacket(name, text);
        case LINK_BLUETOOTH:
            // Only while the cycle runs: a reply late after Disconnect connects nothing.
            if (name == kPioPing && (bluetoothCycle_ == BTCYCLE_PING || bluetoothCycle_ == BTCYCLE_REPLY)) {
                connected_ = true;
                SetPhase(ConnectionPhase::kConnected);
                bluetoothCycle_ = BTCYCLE_PING;
            }
            return;
        case LINK_COM_BAUD_SEARCH:
            if (name == kVersion) StartBaudSearchPing();
            return;
        case LINK_COM:
        case LINK_USB:
            return;
    }
}

void ConnectionHandshake::OnNetworkPacket(const std::string& name, const std::string& text) {
    // Each reply counts only in the state that waits for it, so a late ping cannot connect a
    // link that is closing.
    if (name == kPing && netState_ == NETLINK_PINGING) {
        host_.StopTimer();
        host_.Unsubscribe(HandshakeInput::kNetwork, kPing);
        netState_ = NETLINK_CONNECTED;
        connected_ = true;
        SetPhase(ConnectionPhase::kConnected);
        Tell(ConnectionChange::kLinkMade);
        remotePort_ = ReplyTextAfterKeyword(text, kPing);
        host_.Subscribe(HandshakeInput::kNetwork, kEthvcom);
        host_.SendCommand("[ETHVCOM]\r\n");
    } else if (name == kOk && netState_ == NETLINK_CLOSING && IsCommandAck(name, text, ACK_OK, "ETHVCOM")) {
        CloseNetworkLink();
    } else if (name == kEthvcom && netState_ == NETLINK_CONNECTED) {
        std::string parameters = ReplyTextAfterKeyword(text, kEthvcom);
        // Only the line that names the PC's own socket; an empty name matches every line.
        if (parameters.find(remotePort_) == std::string::npos) return;
        parameters.erase(0, parameters.find(',') + 1);
        const size_t afterAddress = parameters.find(',');
        const std::string address = WithoutLineEnd(parameters.substr(0, afterAddress));
        std::string port;
        if (afterAddress != std::string::npos) {
            const std::string rest = parameters.substr(afterAddress + 1);
            const size_t afterPort = rest.find(',');
            if (afterPort != std::string::npos) port = rest.substr(0, afterPort);
        }
        SetMessage(
            FormatString("Remote Ethernet Connection Parameters: %s, %s", address.c_str(), port.c_str()));
        host_.Unsubscribe(HandshakeInput::kNetwork, kEthvcom);
    }
}

void ConnectionHandshake::OnSilentPortAnswer(bool useSilentPort) {
    if (!questionPending_) return;
    questionPending_ = false;
    // While the question was open a reply may have connected the port, or the user may have
    // disconnected: the answer is then about a link that no longer waits for it.
    if (mode_ != LINK_COM_PING || connected_) return;
    if (useSilentPort && host_.IsConnectedPort(receiverPort_.portName)) {
        AcceptComLink();
        return;
    }
    CloseReceiverPort();
    connected_ = false;
    EnterDisconnected();
    Tell(ConnectionChange::kPortsChanged);
}

void ConnectionHandshake::AcceptComLink() {
    host_.StopTimer();
    pingRequests_ = 0;
    connected_ = true;
    SetMode(LINK_COM);
    SetPhase(ConnectionPhase::kConnected);
    host_.Unsubscribe(HandshakeInput::kReceiverPort, kPing);
    Tell(ConnectionChange::kLinkMade);
}

void ConnectionHandshake::StartBaudSearchPing() {
    host_.StopTimer();
    versionRequests_ = 0;
    host_.Unsubscribe(HandshakeInput::kReceiverPort, kVersion);
    SetMode(LINK_COM_PING);
    host_.Subscribe(HandshakeInput::kReceiverPort, kPing);
    pingRequests_ = 0;
    SendHandshakeRequest();
}

bool ConnectionHandshake::OpenReceiverPort(int baudIndex, bool overlapped) {
    const SerialPortChoice choice = host_.SelectedSerialPort();
    const std::optional<std::string> config = SerialConfigString(choice, baudIndex);
    if (!config || !host_.OpenSerialInput(*config, overlapped)) return false;
    receiverPort_.portName = choice.portName;
    receiverPort_.baudRate = g_baudRates[baudIndex];
    receiverPort_.parity = std::string(1, *ParityLetter(choice.parityText));
    return true;
}

bool ConnectionHandshake::ReconfigureReceiverPort(int baudIndex) {
    const std::optional<std::string> config = SerialConfigString(host_.SelectedSerialPort(), baudIndex);
    if (!config || !host_.ReconfigureSerialInput(*config)) return false;
    receiverPort_.baudRate = g_baudRates[baudIndex];
    return true;
}

bool ConnectionHandshake::CloseReceiverPort() {
    host_.StopTimer();
    host_.Unsubscribe(HandshakeInput::kReceiverPort, kVersion);
    return host_.CloseSerialInput();
}

void ConnectionHandshake::StartNetworkLink() {
    netState_ = NETLINK_PINGING;
    host_.Subscribe(HandshakeInput::kNetwork, kPing);
    host_.SendEthernetCommand("[PING]\r\n");
    netPingRequests_ = 0;
    host_.StartTimer();
}

void ConnectionHandshake::SendEthvcomClear() {
    host_.Subscribe(HandshakeInput::kNetwork, kOk);
    netPingRequests_ = 0;
    host_.SendEthernetCommand(kEthvcomClear);
    host_.StartTimer();
}

void ConnectionHandshake::CloseNetworkLink() {
    host_.StopTimer();
    netState_ = NETLINK_IDLE;
    host_.Unsubscribe(HandshakeInput::kNetwork, kPing);
    host_.Unsubscribe(HandshakeInput::kNetwork, kOk);
    host_.Unsubscribe(HandshakeInput::kNetwork, kEthvcom);
    host_.CloseEthernetInput();
    connected_ = false;
    EnterDisconnected();
}

void ConnectionHandshake::SetMode(LinkMode mode) {
    mode_ = mode;
    Tell(ConnectionChange::kLinkMode);
}

void ConnectionHandshake::SetPhase(ConnectionPhase phase) {
    phase_ = phase;
    Tell(ConnectionChange::kPhase);
}

void ConnectionHandshake::SetMessage(const std::string& text) {
    message_ = text;
    Tell(ConnectionChange::kMessage);
}

void ConnectionHandshake::Tell(ConnectionChange change) { host_.StateChanged(State(), change); }

void ConnectionHandshake::EnterDisconnected() {
    const bool serial = mode_ == LINK_COM_PING || mode_ == LINK_COM_BAUD_SEARCH || mode_ == LINK_COM;
    SetMode(serial ? LINK_COM : mode_);
    // The status line goes with the link.
    message_.clear();
    SetPhase(ConnectionPhase::kDisconnected);
}

void ConnectionHandshake::Fail() {
    Tell(ConnectionChange::kConnectFailed);
    EnterDisconnected();
}
