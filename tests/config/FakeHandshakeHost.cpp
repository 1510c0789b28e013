#include "tests/config/FakeHandshakeHost.h"

#include "connection/BaudRates.h"

std::vector<std::string> FakeHandshakeHost::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.starts_with(prefix)) found.push_back(call);
    }
    return found;
}

std::vector<std::string> FakeHandshakeHost::Sent() const {
    std::vector<std::string> sent;
    for (const std::string& call : calls) {
        if (call.starts_with("send ")) sent.push_back(call.substr(5));
        if (call.starts_with("net-send ")) sent.push_back(call.substr(9));
    }
    return sent;
}

std::string FakeHandshakeHost::LastShown() const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (*it == "connected" || *it == "disconnected") return *it;
    }
    return "";
}

bool FakeHandshakeHost::OpenSerialInput(const std::string& config, bool overlapped) {
    calls.push_back("open " + config + (overlapped ? " overlapped" : " polled"));
    if (!openResult || !openSerial.empty()) return false;
    openSerial = config;
    return true;
}

bool FakeHandshakeHost::ReconfigureSerialInput(const std::string& config) {
    calls.push_back("reconfigure " + config);
    if (!reconfigureResult || openSerial.empty()) return false;
    openSerial = config;
    return true;
}

bool FakeHandshakeHost::CloseSerialInput() {
    calls.push_back("close");
    const bool wasOpen = !openSerial.empty();
    openSerial.clear();
    for (auto it = subscribed.begin(); it != subscribed.end();) {
        it = it->starts_with("port:") ? subscribed.erase(it) : std::next(it);
    }
    return wasOpen;
}

bool FakeHandshakeHost::IsConnectedPort(const std::string& port) const {
    return !openSerial.empty() && openSerial.starts_with(port + ",");
}

bool FakeHandshakeHost::OpenEthernetInput(const std::string& config) {
    calls.push_back("net-open " + config);
    if (!openResult) return false;
    ethernetOpen = true;
    return true;
}

bool FakeHandshakeHost::CloseEthernetInput() {
    calls.push_back("net-close");
    const bool wasOpen = ethernetOpen;
    ethernetOpen = false;
    return wasOpen;
}

bool FakeHandshakeHost::SendCommand(const std::string& text) {
    calls.push_back("send " + text);
    return !openSerial.empty() || ethernetOpen;
}

bool FakeHandshakeHost::SendEthernetCommand(const std::string& text) {
    calls.push_back("net-send " + text);
    return ethernetOpen && ethernetSendResult;
}

void FakeHandshakeHost::Subscribe(HandshakeInput input, const std::string& name) {
    calls.push_back("subscribe " + InputName(input) + name);
    subscribed.insert(InputName(input) + name);
}

void FakeHandshakeHost::Unsubscribe(HandshakeInput input, const std::string& name) {
    calls.push_back("unsubscribe " + InputName(input) + name);
    subscribed.erase(InputName(input) + name);
}

void FakeHandshakeHost::StartTimer() {
    calls.push_back("timer start");
    timerRunning = true;
}

void FakeHandshakeHost::StopTimer() {
    calls.push_back("timer stop");
    timerRunning = false;
}

void FakeHandshakeHost::AskUseSilentPort(const std::string& question) {
    calls.push_back("question " + question.substr(0, question.find('\r')));
    ++questions;
}

void FakeHandshakeHost::StateChanged(const ConnectionState& state, ConnectionChange change) {
    switch (change) {
        case ConnectionChange::kLinkMode:
            calls.push_back("mode " + std::to_string(state.linkMode));
            return;
        case ConnectionChange::kBaudIndex:
            calls.push_back("baud " +
                            std::to_string(IsBaudIndex(state.baudIndex) ? g_baudRates[state.baudIndex] : -1));
            return;
        case ConnectionChange::kPhase:
            calls.push_back(state.phase == ConnectionPhase::kOpening     ? "show opening"
                            : state.phase == ConnectionPhase::kConnected ? "connected"
                                                                         : "disconnected");
            return;
        case ConnectionChange::kMessage:
            calls.push_back("status " + state.message);
            statusTexts.push_back(state.message);
            return;
        case ConnectionChange::kLinkMade:
            calls.push_back("when connected: close dialog");
            return;
        case ConnectionChange::kConnectFailed:
            calls.push_back("failure");
            return;
        case ConnectionChange::kPortsChanged:
            calls.push_back("refresh ports");
            return;
        case ConnectionChange::kLinkLost:
            calls.push_back("lost");
            return;
    }
}

void FakeHandshakeHost::NetworkOpened(const std::string& config, bool tcp) {
    calls.push_back("network opened " + config + (tcp ? " tcp" : " udp"));
}

std::string FakeHandshakeHost::InputName(HandshakeInput input) {
    return input == HandshakeInput::kReceiverPort ? "port:" : "net:";
}
