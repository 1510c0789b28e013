#include "service/TessaviewGpsd.h"

#include <utility>

TessaviewGpsd::TessaviewGpsd(ReceiverModel& model, ReceiverLink& link, StreamTap& tap,
                             ConnectionSession& connection, const ReceiverPortSettings& port,
                             GpsdServer::UtcClock utcNowMs)
    : model_(model),
      tap_(tap),
      connection_(connection),
      port_(port),
      utcNowMs_(utcNowMs),
      server_(std::move(utcNowMs)),
      almanacRequest_(
          connection, link,
          {{kAlmanacRequest, [this] { return IsRunning() && !model_.State().fix.leapSeconds; }}}) {
    connection_.AddObserver(this);
    if (connection_.IsConnected()) SetDevice();
}

TessaviewGpsd::~TessaviewGpsd() {
    connection_.RemoveObserver(this);
    Stop();
}

bool TessaviewGpsd::Start(const GpsdServerSettings& settings, std::string* error) {
    if (IsRunning()) Stop();
    if (!server_.Start(settings, error)) return false;
    if (!tap_.Attach(server_)) {
        server_.Stop();
        *error = "The receiver's stream cannot be tapped: see the I/O error log.";
        return false;
    }
    model_.AddStateObserver(server_);
    settings_ = settings;
    almanacRequest_.Check();
    return true;
}

void TessaviewGpsd::Stop() {
    if (!IsRunning()) return;
    model_.RemoveStateObserver(server_);
    // No byte reaches the server once the tap is off.
    tap_.Detach(server_);
    server_.Stop();
}

void TessaviewGpsd::ConnectionChanged(const ConnectionState& state, ConnectionChange change) {
    if (change == ConnectionChange::kLinkLost ||
        (change == ConnectionChange::kPhase && state.phase == ConnectionPhase::kDisconnected)) {
        ClearDevice();
    } else if (change == ConnectionChange::kPhase && state.phase == ConnectionPhase::kConnected) {
        SetDevice();
    }
}

void TessaviewGpsd::SetDevice() {
    // Told again on every keep-alive reply: the device keeps the time it was opened.
    if (deviceSet_) return;
    deviceSet_ = true;
    GpsdDevice device{port_.portName, kDriver, utcNowMs_(), std::nullopt, port_.ParityLetter(), std::nullopt};
    if (connection_.State().linkMode == LINK_ETHERNET) {
        const NetworkChoice& network = connection_.OpenedNetwork();
        device.path = GpsdNetworkPath(network.udp, network.host, network.portText);
    } else if (port_.baudRate > 0) {
        device.bps = port_.baudRate;
    }
    server_.SetDevice(std::move(device));
}

void TessaviewGpsd::ClearDevice() {
    deviceSet_ = false;
    server_.SetDevice(std::nullopt);
}
