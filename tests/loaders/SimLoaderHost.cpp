#include "tests/loaders/SimLoaderHost.h"

#include <algorithm>

bool SimLoaderHost::SendBytes(const std::vector<uint8_t>& bytes) {
    if (!portOpen_) return false;
    if (bytes.size() > 2 && bytes[0] == '[') sentFrames_.push_back(bytes);
    inbox_ += receiver_.Receive(std::string(bytes.begin(), bytes.end()));
    TakeHangUp();
    return true;
}

bool SimLoaderHost::SendCommand(const std::string& text) {
    if (!portOpen_) return false;
    sentCommands_.push_back(text);
    inbox_ += receiver_.Receive(text);
    TakeHangUp();
    return true;
}

void SimLoaderHost::SubscribeKeywords(const std::vector<std::string>& keywords) {
    subscribed_.insert(keywords.begin(), keywords.end());
}

bool SimLoaderHost::ReconfigurePort(const std::string& config, int baud) {
    configs_.push_back(config);
    baud_ = baud;
    return true;
}

bool SimLoaderHost::ClosePort() {
    if (!portOpen_) return false;
    // As with the real port, a closed input forgets who subscribed to it.
    portOpen_ = false;
    subscribed_.clear();
    return true;
}

bool SimLoaderHost::OpenPort(const std::string& config) {
    configs_.push_back(config);
    portOpen_ = true;
    return true;
}

void SimLoaderHost::Deliver(const std::string& extra) {
    inbox_ += extra;
    // Delivering may make the engine send again; go on until the receiver is quiet.
    while (!inbox_.empty()) {
        const std::string bytes = std::move(inbox_);
        inbox_.clear();
        if (!portOpen_) continue;
        framer_.Feed(bytes.data(), int(bytes.size()));
        while (framer_.HasPacket()) {
            CQZTFlexIOPacket packet;
            framer_.PopPacket(packet);
            const std::string name = packet.GetName();
            if (sink_ && subscribed_.count(name) > 0)
                sink_(name, reinterpret_cast<const uint8_t*>(packet.GetData()), packet.GetLength());
        }
    }
}

void SimLoaderHost::TakeHangUp() {
    // The line is gone until the port is opened again.
    if (receiver_.TakeHangUpRequest()) portOpen_ = false;
}

bool SimLoaderHost::Logged(const std::string& line) const {
    return std::find(log_.begin(), log_.end(), line) != log_.end();
}
