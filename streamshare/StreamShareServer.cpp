#include "streamshare/StreamShareServer.h"

StreamShareServer::StreamShareServer(size_t clientQueueBytes) : sockets_(clientQueueBytes, kMaxClients) {}

StreamShareServer::~StreamShareServer() { sockets_.Stop(); }

bool StreamShareServer::Start(const StreamShareSettings& settings, ClientBytes onClientBytes,
                              std::string* error) {
    if (IsRunning()) {
        *error = "The server is running already.";
        return false;
    }
    nmeaOnly_ = settings.nmeaOnly;
    rtcm3Only_ = settings.rtcm3Only && !settings.nmeaOnly;
    clientsMaySend_ = settings.clientsMaySend;
    onClientBytes_ = std::move(onClientBytes);
    filter_.Reset();
    framer_.Reset();
    return sockets_.Start(settings.address, settings.port, this, error);
}

void StreamShareServer::TakeStreamBytes(const char* bytes, size_t length) {
    if (!sockets_.HasClients()) {
        // A sentence begun now has no one to go to, and the next bytes may not follow it.
        filter_.Reset();
        framer_.Reset();
        return;
    }
    if (rtcm3Only_) {
        // Each frame whole in one push, so a frame of the base station never lands inside one.
        framer_.Feed({bytes, length}, [this](std::string_view frame, int) {
            sockets_.PushToAll(frame.data(), frame.size());
        });
        return;
    }
    if (!nmeaOnly_) {
        sockets_.PushToAll(bytes, length);
        return;
    }
    sentences_.clear();
    filter_.Feed(bytes, length, &sentences_);
    if (!sentences_.empty()) sockets_.PushToAll(sentences_.data(), sentences_.size());
}

void StreamShareServer::TakeRtcm3Frame(std::string_view frame) {
    if (rtcm3Only_ && sockets_.HasClients()) sockets_.PushToAll(frame.data(), frame.size());
}

void StreamShareServer::OnClientBytes(ShareTcpServer::ClientId, std::string bytes) {
    if (clientsMaySend_ && onClientBytes_) onClientBytes_(std::move(bytes));
}
