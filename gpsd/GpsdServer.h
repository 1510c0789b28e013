#pragma once
// Serves gpsd's JSON protocol over TCP from the receiver state. Each client gets VERSION as it
// connects and then what it watches: TPV, SKY, GST and RAW lines once per receiver epoch, at the
// end of its cycle (the program's thread tells it, as a state observer), NMEA sentences made from the state for each
// fix and sky, the receiver's own NMEA sentences or its bytes as they are (from the I/O worker, as
// a tap sink), or each of its packets in hex as gpsd dumps a binary receiver's; a kind of sentence
// the receiver sends of its own is not made (NmeaMadeSentences). Its sockets are a ShareTcpServer's: a
// bounded queue per client, a client that cannot keep up dropped and counted, a cap on clients;
// no producer ever waits for a client.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "flexio/StreamTapSink.h"
#include "gpsd/GpsdClientSession.h"
#include "gpsd/GpsdDevice.h"
#include "gpsd/GpsdHexDump.h"
#include "gpsd/GpsdRawReport.h"
#include "gpsd/NmeaMadeSentences.h"
#include "model/ReceiverStateObserver.h"
#include "streamshare/NmeaSentenceFilter.h"
#include "streamshare/ShareTcpServer.h"
#include "streamshare/StreamShareStatus.h"

struct GpsdServerSettings {
    // A numeric address: this machine only unless another is asked for.
    std::string address = "127.0.0.1";
    int port = 2947;  // 0 lets the system choose (tests)
};

class GpsdServer final : public StreamTapSink, public ReceiverStateObserver, private ShareTcpServer::Hooks {
  public:
    static constexpr int kMaxClients = 16;
    // Solutions further apart are a gap, not the receiver's rate.
    static constexpr int64_t kLongestCycleMs = 60'000;
    // Many seconds of reports at full rate.
    static constexpr size_t kClientQueueBytes = 512 * 1024;
    // Milliseconds since 1970-01-01 UTC, for POLL's time.
    using UtcClock = std::function<int64_t()>;

    explicit GpsdServer(UtcClock utcNowMs, size_t clientQueueBytes = kClientQueueBytes);
    ~GpsdServer() override;
    GpsdServer(const GpsdServer&) = delete;
    GpsdServer& operator=(const GpsdServer&) = delete;

    // Listens now; false with the reason for the user in *error.
    bool Start(const GpsdServerSettings& settings, std::string* error);
    void Stop();
    bool IsRunning() const { return sockets_.IsRunning(); }
    int Port() const { return sockets_.Port(); }
    StreamShareStatus Snapshot() const { return sockets_.Snapshot(); }
    // How many clients watch the device's JSON reports.
    int Watchers() const;

    // The receiver's port, or none while none is open. From any thread.
    void SetDevice(std::optional<GpsdDevice> device);

    // On the program's thread: builds the reports the epoch calls for and queues them.
    void OnReceiverEpoch(const ReceiverState& state, const ReceiverEpochReport& report) override;
    // On the I/O worker: the receiver's bytes, for the clients that watch them or its NMEA.
    void TakeStreamBytes(const char* bytes, size_t length) override;

  private:
    // The time between two solutions, the DEVICE's "cycle"; under lock_.
    void MeasureCycle(const GpsTime& fixTime);

    void OnClientJoined(ShareTcpServer::ClientId client) override;
    void OnClientBytes(ShareTcpServer::ClientId client, std::string bytes) override;
    void OnClientLeft(ShareTcpServer::ClientId client) override;

    // The clients that watch one way and the lines they are sent for a state change.
    struct Audience {
        std::string lines;
        std::vector<ShareTcpServer::ClientId> clients;
        bool made = false;
    };

    const UtcClock utcNowMs_;
    mutable std::mutex lock_;
    // Under lock_.
    std::map<ShareTcpServer::ClientId, GpsdClientSession> sessions_;
    std::optional<GpsdDevice> device_;
    std::optional<int64_t> lastFixGpsMs_;
    GpsdReports latest_;
    GpsdRawReporter rawReporter_;
    NmeaReceiverKinds receiverNmea_;
    // By JSON reports wanted (2) and made NMEA wanted (1); kept to reuse their memory.
    std::array<Audience, 4> audiences_;
    // The I/O worker's own.
    NmeaSentenceFilter filter_;
    GpsdHexDump hexDump_;
    std::string sentences_, hexLines_;
    std::vector<ShareTcpServer::ClientId> byteClients_, nmeaClients_, hexClients_;
    ShareTcpServer sockets_;
};
