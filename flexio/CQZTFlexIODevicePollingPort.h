#pragma once
// The receiver link over a serial port served by polling, for ports that do not signal their data
// well (Bluetooth links, /dev/rfcomm*). Its thread wakes every round, reads until the port has
// nothing more, frames and delivers it, then writes the queued packets in one write. A port that
// hangs up or fails a write is reported once (HUNG_UP, WRITE_FAILED); on Close the framer's held
// bytes go out as PACKET_RAW.

#include <atomic>
#include <cstdint>

#include "flexio/CQZTFlexIODeviceSerial.h"
#include "platform/WorkerThread.h"

class CQZTFlexIODevicePollingPort : public CQZTFlexIODeviceSerial {
  public:
    static constexpr int kRoundMs = 50;
    static constexpr int kReadBufferSize = 2048;
    // A round reads until the port is empty, but no more than this, so a port that never runs
    // dry still lets the round write; far above what any serial line brings in a round.
    static constexpr int kReadRoundLimit = 1024 * 1024;
    // The most bytes one round writes; also the largest packet a write is queued in.
    static constexpr int kWriteBatchSize = CQZTFlexIOPacket::kCapacity;
    // How long a round's write may wait for room in the port's output buffer.
    static constexpr int kWriteRoomWaitMs = 5000;

    // roundMs is the polling period, writeRoomWaitMs how long a round's write may wait for room;
    // anything but the defaults is for tests.
    explicit CQZTFlexIODevicePollingPort(FlexIOErrorLog& errorLog, int roundMs = kRoundMs,
                                         int writeRoomWaitMs = kWriteRoomWaitMs);
    ~CQZTFlexIODevicePollingPort() override;
    CQZTFlexIODevicePollingPort(const CQZTFlexIODevicePollingPort&) = delete;
    CQZTFlexIODevicePollingPort& operator=(const CQZTFlexIODevicePollingPort&) = delete;

    // Queues the bytes in packets of up to kWriteBatchSize, in order; *written is the whole length.
    // -4, queuing nothing, while the port is not open or has hung up.
    int Write(const char* bytes, int length, int* written) override;
    // reconfigure 1 on an open port applies the settings at once and leaves the state DEVICE_OPEN;
    // a refused string then changes the result only.
    int Configure(const char* connection, int reconfigure) override;
    // From DEVICE_CONFIGURED or DEVICE_CLOSED; from DEVICE_OPEN the port is closed and opened again.
    int Open() override;
    void Close() override;

    // Rounds of the service loop so far; lets a caller see that a hung-up port does not keep the
    // thread busy.
    uint64_t GetServicePasses() const { return servicePasses_; }
    // The most bytes one round has read, so a caller can see a fast line is not throttled.
    uint64_t GetMostBytesInOneRound() const { return mostBytesInOneRound_; }

  private:
    void ServiceLoop(const Event& stop, int fd);
    void ReadRound(int* pollFd);
    void WriteRound(const Event& stop, int* pollFd);
    // Every packet is delivered, raw runs included.
    void DeliverFinished(int kind, CQZTFlexIOStreamProc& framer) override;
    // error is the errno that showed the hang-up, or 0 when poll did.
    void HangUp(int* pollFd, int error);
    void ReportWriteFailure(int error);
    bool IsPortUsable() const;
    void ClearWriteQueue();

    const int roundMs_;
    const int writeRoomWaitMs_;
    bool hungUp_ = false;

    char readBuffer_[kReadBufferSize];
    char writeBatch_[kWriteBatchSize];
    std::atomic<uint64_t> servicePasses_{0};
    std::atomic<uint64_t> mostBytesInOneRound_{0};
    // Declared last so it stops before the members its body uses go away.
    WorkerThread thread_;
};
