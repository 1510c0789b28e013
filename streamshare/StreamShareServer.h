#pragma once
// The TCP server that shares the receiver's stream. The I/O worker hands it every byte read
// (TakeStreamBytes); it queues them for every client of its ShareTcpServer, which drops a client
// that cannot keep up, so the producer never waits for a client.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "message/Rtcm3Framer.h"
#include "flexio/StreamTapSink.h"
#include "streamshare/NmeaSentenceFilter.h"
#include "streamshare/ShareTcpServer.h"
#include "streamshare/StreamShareSettings.h"
#include "streamshare/StreamShareStatus.h"

class StreamShareServer final : public StreamTapSink, private ShareTcpServer::Hooks {
  public:
    static constexpr int kMaxClients = 8;
    // About 90 s of a 115,200-baud stream.
    static constexpr size_t kClientQueueBytes = 1024 * 1024;
    // Called on the server's thread with each piece a client sent, when clients may send.
    using ClientBytes = std::function<void(std::string bytes)>;

    explicit StreamShareServer(size_t clientQueueBytes = kClientQueueBytes);
    ~StreamShareServer() override;
    StreamShareServer(const StreamShareServer&) = delete;
    StreamShareServer& operator=(const StreamShareServer&) = delete;

    // Listens now and starts the thread; false with the reason for the user in *error. Never
    // waits on the network: the address is numeric.
    bool Start(const StreamShareSettings& settings, ClientBytes onClientBytes, std::string* error);
    // Closes every client and the listening socket; the counts stay until the next start.
    void Stop() { sockets_.Stop(); }
    bool IsRunning() const { return sockets_.IsRunning(); }
    // The port listened on (the system's choice for port 0); 0 when stopped.
    int Port() const { return sockets_.Port(); }

    // From the producer's thread: queues the bytes (only whole NMEA sentences or RTCM 3 frames
    // when asked) for every client.
    void TakeStreamBytes(const char* bytes, size_t length) override;
    // From any thread: one whole RTCM 3 frame of the base station, for every client when the
    // server shares RTCM 3 only; nothing otherwise.
    void TakeRtcm3Frame(std::string_view frame);

    StreamShareStatus Snapshot() const { return sockets_.Snapshot(); }

  private:
    void OnClientJoined(ShareTcpServer::ClientId) override {}
    void OnClientBytes(ShareTcpServer::ClientId, std::string bytes) override;
    void OnClientLeft(ShareTcpServer::ClientId) override {}

    bool nmeaOnly_ = false;
    bool rtcm3Only_ = false;
    bool clientsMaySend_ = false;
    ClientBytes onClientBytes_;
    // The producer's own.
    NmeaSentenceFilter filter_;
    std::string sentences_;
    Rtcm3Framer framer_;
    ShareTcpServer sockets_;
};
