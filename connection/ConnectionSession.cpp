#include "connection/ConnectionSession.h"

#include "connection/DeviceGroupToJoin.h"
#include "connection/PortOpenFailureText.h"
#include "flexio/FlexIOMessages.h"
#include "flexio/ReceiverChannelEvent.h"

ConnectionSession::ConnectionSession(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                     RepeatingTimer& timer, const Clock& clock,
                                     ReceiverPortSettings& receiverPort)
    : router_(services.router),
      link_(services.link),
      model_(services.model),
      events_(services.events),
      port_(port),
      timer_(timer),
      handle_(router_.Register(this)),
      sender_(link_, handle_, ReceiverSubscriptions::kSerialSource | ReceiverSubscriptions::kNetworkSource),
      handshake_(*this, clock, receiverPort) {
    events_.RegisterEventWindow(handle_);
    model_.AddObserver(*this);
}

ConnectionSession::~ConnectionSession() {
    model_.RemoveObserver(*this);
    timer_.Stop();
    events_.UnregisterEventWindow(handle_);
    router_.Unregister(handle_);
}

std::string ConnectionSession::ConnectedPortName() const {
    if (handshake_.Mode() == LINK_ETHERNET) return "ETH " + network_.host;
    return serialPort_.portName;
}

bool ConnectionSession::IsIdle() const {
    const LinkMode mode = handshake_.Mode();
    return !handshake_.IsConnected() && mode != LINK_COM_PING && mode != LINK_COM_BAUD_SEARCH &&
           handshake_.NetState() == NETLINK_IDLE && handshake_.BluetoothState() == BTCYCLE_IDLE;
}

void ConnectionSession::Disconnect() {
    if (!IsIdle()) return handshake_.Disconnect();
    // The closed events that follow clear the port-active state.
    if (link_.IsSerialInputOpen()) port_.CloseSerialInput();
    if (link_.IsEthernetInputOpen()) port_.CloseEthernetInput();
}

intptr_t ConnectionSession::OnWindowMessage(WindowMessage& msg) {
    if (msg.id == WM_FLEXIO_CONNECTION) {
        const int event = int(msg.lParam);
        const auto* info = dynamic_cast<const FlexIOConnectionInfo*>(msg.payload.get());
        if ((event == FLEXIO_SERIAL_FAILED && IsReceiverChannelEvent(info)) ||
            event == FLEXIO_ETHERNET_FAILED)
            OnInputFailed(event, int(msg.wParam), info ? info->text : std::string());
    }
    return 0;
}

void ConnectionSession::OnInputFailed(int event, int deviceId, const std::string& reason) {
    const LinkMode mode = handshake_.Mode();
    const bool serial = event == FLEXIO_SERIAL_FAILED;
    // A failure of an input that has been replaced since it was posted is old news.
    const int openId = serial ? link_.GetSerialInputId() : link_.GetEthernetInputId();
    if (openId != -1 && openId != deviceId) return;
    const bool linked = serial
                            ? mode != LINK_ETHERNET && (handshake_.IsConnected() || mode == LINK_COM_PING ||
                                                        mode == LINK_COM_BAUD_SEARCH ||
                                                        handshake_.BluetoothState() != BTCYCLE_IDLE)
                            : mode == LINK_ETHERNET && handshake_.NetState() != NETLINK_IDLE;
    if (!linked) return;
    lastInputFailure_ = reason;
    if (!handshake_.LinkLost()) return;
    Tell(handshake_.State(), ConnectionChange::kLinkLost);
}

bool ConnectionSession::OpenSerialInput(const std::string& config, bool overlapped) {
    const bool opened = port_.OpenSerialInput(config, overlapped);
    portOpenFailure_ = opened ? FlexIOFailure{} : port_.GetLastFailure();
    portOpenName_ = serialPort_.portName;
    return opened;
}

bool ConnectionSession::ReconfigureSerialInput(const std::string& config) {
    return port_.ReconfigureSerialInput(config);
}

bool ConnectionSession::CloseSerialInput() { return port_.CloseSerialInput(); }

bool ConnectionSession::IsConnectedPort(const std::string& port) const { return port_.IsConnectedPort(port); }

bool ConnectionSession::OpenEthernetInput(const std::string& config) {
    return port_.OpenEthernetInput(config);
}

bool ConnectionSession::CloseEthernetInput() { return port_.CloseEthernetInput(); }

bool ConnectionSession::SendCommand(const std::string& text) {
    return sender_.SendCommand(text, ReceiverSubscriptions::SendResult::kLastSend);
}

bool ConnectionSession::SendEthernetCommand(const std::string& text) {
    return link_.SendEthernetCommand(text, handle_);
}

int ConnectionSession::OpenDeviceId(HandshakeInput input) const {
    return input == HandshakeInput::kReceiverPort ? link_.GetSerialInputId() : link_.GetEthernetInputId();
}

bool ConnectionSession::AwaitsReply(HandshakeInput input, const std::string& name) const {
    const Replies& replies = replies_[InputIndex(input)];
    return replies.deviceId != -1 && replies.deviceId == OpenDeviceId(input) && replies.names.contains(name);
}

void ConnectionSession::Subscribe(HandshakeInput input, const std::string& name) {
    const int deviceId = OpenDeviceId(input);
    if (deviceId == -1) return;
    Replies& replies = RepliesOf(input);
    if (replies.deviceId != deviceId) replies = Replies{deviceId, {}};
    replies.names.insert(name);
    // The replies to what is sent next are needed, however new the input.
    model_.FollowOpenInputs();
}

void ConnectionSession::Unsubscribe(HandshakeInput input, const std::string& name) {
    RepliesOf(input).names.erase(name);
}

void ConnectionSession::OnReceiverUpdate(const ReceiverUpdate& update) {
    for (const Replies& replies : replies_) {
        if (replies.deviceId == -1 || replies.deviceId != update.sourceId || !replies.names.contains(update.name))
            continue;
        handshake_.OnPacket(std::string(update.name), std::string(update.Bytes()));
        return;
    }
}

void ConnectionSession::StartTimer() {
    timer_.Start(kTickPeriodMs, [this] { handshake_.OnTick(); });
}

void ConnectionSession::StopTimer() { timer_.Stop(); }

void ConnectionSession::AskUseSilentPort(const std::string& question) {
    bool asked = false;
    observers_.Tell(
        [&](ConnectionSessionObserver& observer) { asked = observer.AskUseSilentPort(question) || asked; });
    if (!asked) handshake_.OnSilentPortAnswer(false);
}

void ConnectionSession::StateChanged(const ConnectionState& state, ConnectionChange change) {
    if (change == ConnectionChange::kLinkMode && state.linkMode != LINK_COM_PING &&
        state.linkMode != LINK_COM_BAUD_SEARCH)
        port_.SetBluetoothLink(state.linkMode == LINK_BLUETOOTH);
    if (change != ConnectionChange::kConnectFailed) return Tell(state, change);
    ConnectionState failed = state;
    failed.message = PortOpenFailureText(portOpenFailure_, portOpenName_, DeviceGroupToJoin(portOpenName_));
    Tell(failed, change);
}

void ConnectionSession::Tell(const ConnectionState& state, ConnectionChange change) {
    observers_.Tell([&](ConnectionSessionObserver& observer) { observer.ConnectionChanged(state, change); });
}

void ConnectionSession::NetworkOpened(const std::string& config, bool tcp) {
    networkSettings_ = config;
    networkTcp_ = tcp;
    openedNetwork_ = network_;
}
