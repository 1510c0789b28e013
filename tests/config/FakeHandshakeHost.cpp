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

void FakeHandshakeHost::ShowLinkMode(LinkMode mode) { calls.push_back("mode " + std::to_string(mode)); }

void FakeHandshakeHost::ShowBaudIndex(int index) {
    calls.push_back("baud " + std::to_string(IsBaudIndex(index) ? g_baudRates[index] : -1));
}

void FakeHandshakeHost::ShowOpening() { calls.push_back("show opening"); }
void FakeHandshakeHost::ShowConnected() { calls.push_back("connected"); }
void FakeHandshakeHost::CloseWhenConnected() { calls.push_back("when connected: close dialog"); }
void FakeHandshakeHost::ShowDisconnected() { calls.push_back("disconnected"); }
void FakeHandshakeHost::ShowConnectFailure() { calls.push_back("failure"); }

void FakeHandshakeHost::ShowStatus(const std::string& text) {
    calls.push_back("status " + text);
    statusTexts.push_back(text);
}

void FakeHandshakeHost::RefreshPortList() { calls.push_back("refresh ports"); }

void FakeHandshakeHost::NetworkOpened(const std::string& config, bool tcp) {
    calls.push_back("network opened " + config + (tcp ? " tcp" : " udp"));
}

std::string FakeHandshakeHost::InputName(HandshakeInput input) {
    return input == HandshakeInput::kReceiverPort ? "port:" : "net:";
}
