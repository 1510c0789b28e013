#include "flexio/CQZTFlexIODevicePollingPort.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "flexio/CQZTLock.h"
#include "flexio/FlexIOPacketQueue.h"
#include "flexio/SerialPortIo.h"

namespace {

// Error codes of this device; write and hang-up failures share the serial port device's codes.
constexpr int kErrHangUp = 15;
constexpr int kErrOpen = 17;
constexpr int kErrGetSettings = 43;
constexpr int kErrSetSettings = 72;
constexpr int kErrReconfigure = 75;
constexpr int kErrClose = 86;
constexpr int kErrRound = 89;
constexpr int kErrWriteFailed = 96;
constexpr int kErrShortWrite = 98;
constexpr int kErrBadParserKind = 101;

// True when a port that gave no bytes reports that it is gone: a hung-up tty reads nothing
// rather than failing, so only poll tells.
bool PortReportsHangUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

CQZTFlexIODevicePollingPort::CQZTFlexIODevicePollingPort(FlexIOErrorLog& errorLog, int roundMs, int writeRoomWaitMs)
    : CQZTFlexIODeviceSerial(errorLog), roundMs_(std::max(1, roundMs)), writeRoomWaitMs_(writeRoomWaitMs) {}

CQZTFlexIODevicePollingPort::~CQZTFlexIODevicePollingPort() { Close(); }

int CQZTFlexIODevicePollingPort::Configure(const char* connection, int reconfigure) {
    CQZTLock lock(&stateLock_);
    // The thread keeps serving an open port whatever this string says.
    const bool live = reconfigure == 1 && fd_ >= 0;
    std::vector<CQZTFlexIODataBlock> fields;
    if (!SplitConnection(connection, kFieldCount, &fields)) {
        if (reconfigure != 1) SetState(DEVICE_BAD_CONFIG);
        return DEVICE_BAD_CONFIG;
    }
    const int result = TakeSerialFields(fields) ? DEVICE_CONFIGURED : DEVICE_BAD_CONFIG;
    SetConfiguration(connection);

    if (!live) {
        SetState(result);
        return result;
    }
    // A refused string is not applied to the open port.
    if (result != DEVICE_CONFIGURED) return result;
    if (!settings_.ApplyTo(fd_, true)) {
        LogError(kErrReconfigure);
        return DEVICE_ERROR;
    }
    return DEVICE_CONFIGURED;
}

int CQZTFlexIODevicePollingPort::Open() {
    // Closing stops the thread, which may need stateLock to finish a delivery: not under the lock.
    if (GetState() == DEVICE_OPEN) Close();

    CQZTLock lock(&stateLock_);
    const int state = GetState();
    if ((state != DEVICE_CONFIGURED && state != DEVICE_CLOSED) || fd_ >= 0) return state;

    SetState(DEVICE_OPENING);
    const int fd = OpenPort(kErrGetSettings, kErrSetSettings, kErrOpen);
    if (fd < 0) {
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    }

    // Nothing written to an earlier connection goes out on this one.
    ClearWriteQueue();
    hungUp_ = false;
    if (!StartService(thread_, fd, [this, fd](const Event& stop) { ServiceLoop(stop, fd); })) {
        LogError(kErrOpen);
        close(fd);
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    }
    SetState(DEVICE_OPEN);
    return DEVICE_OPEN;
}

void CQZTFlexIODevicePollingPort::Close() {
    SetState(DEVICE_CLOSING);
    // Not under stateLock: the thread may need it to finish a delivery.
    thread_.Stop();
    ClearWriteQueue();
    {
        // A frame cut short by the close must not join the first bytes of the next connection.
        CQZTLock lock(&readLock_);
        framers_.ClearAll();
    }
    // One hold of stateLock over both, so no Write finds the port usable in between.
    CQZTLock lock(&stateLock_);
    CloseDescriptor(kErrClose);
    hungUp_ = false;
}

void CQZTFlexIODevicePollingPort::ClearWriteQueue() {
    CQZTLock lock(&writeQueueLock_);
    writeQueue_.clear();
}

bool CQZTFlexIODevicePollingPort::IsPortUsable() const {
    CQZTLock lock(&stateLock_);
    return fd_ >= 0 && !hungUp_;
}

int CQZTFlexIODevicePollingPort::Write(const char* bytes, int length, int* written) {
    if (written != nullptr) *written = 0;
    if (length < 0 || (bytes == nullptr && length > 0)) return FLEXIO_FAILED;
    // stateLock is released before writeQueueLock is taken: never the other way round.
    if (!IsPortUsable()) return FLEXIO_FAILED;
    if (length == 0) return FLEXIO_DONE;
    QueueWrite(bytes, length, kWriteBatchSize);
    // No wake-up: the next round takes the packets.
    if (written != nullptr) *written = length;
    return FLEXIO_DONE;
}

void CQZTFlexIODevicePollingPort::ServiceLoop(const Event& stop, int fd) {
    // Best effort: without the privilege the thread runs at normal priority.
    (void)RaiseCurrentThreadPriority();
    int pollFd = fd;
    for (;;) {
        ++servicePasses_;
        // Once the port is gone nothing is left to poll: only the stop wakes the thread.
        if (stop.Wait(pollFd >= 0 ? roundMs_ : -1)) break;
        try {
            if (pollFd >= 0) ReadRound(&pollFd);
            if (pollFd >= 0) WriteRound(stop, &pollFd);
        } catch (...) {
            LogError(kErrRound);
        }
    }
    try {
        FlushFramers();
    } catch (...) {
        LogError(kErrRound);
    }
}

void CQZTFlexIODevicePollingPort::ReadRound(int* pollFd) {
    // Reading on until the port is empty keeps up with any line speed; a round that stopped
    // after a fixed amount would leave the rest to overflow the port's buffer.
    uint64_t total = 0;
    int readError = 0;
    // The packets of one round wake the I/O worker once.
    FlexIOPacketQueue::SignalBatch oneWake;
    while (total < uint64_t(kReadRoundLimit)) {
        const ssize_t n = read(*pollFd, readBuffer_, sizeof readBuffer_);
        if (n > 0) {
            total += uint64_t(n);
            // Counted before delivery, so whoever sees the bytes also sees the round's size.
            if (total > mostBytesInOneRound_) mostBytesInOneRound_ = total;
            // Bytes that came before a hang-up are delivered first.
            FrameAndDeliver(readBuffer_, int(n), kErrBadParserKind);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing more now (0 or EAGAIN on the raw, non-blocking line). Any other error repeats
        // on every round, so the port counts as gone; EIO is what a hung-up line gives.
        if (n < 0 && errno != EAGAIN) readError = errno;
        break;
    }
    if (readError != 0 || (total == 0 && PortReportsHangUp(*pollFd))) {
        errno = readError;
        HangUp(pollFd, readError);
    }
}

void CQZTFlexIODevicePollingPort::WriteRound(const Event& stop, int* pollFd) {
    size_t batch = 0;
    {
        CQZTLock lock(&writeQueueLock_);
        // A packet that does not fit waits for the next round; every packet fits an empty batch.
        while (!writeQueue_.empty() && batch + writeQueue_.front().GetLength() <= sizeof writeBatch_) {
            const CQZTFlexIOPacket& packet = writeQueue_.front();
            std::memcpy(writeBatch_ + batch, packet.GetData(), packet.GetLength());
            batch += packet.GetLength();
            writeQueue_.pop_front();
        }
    }
    if (batch == 0) return;

    int error = 0;
    switch (WriteAllToSerialPort(*pollFd, writeBatch_, batch, stop, writeRoomWaitMs_, &error)) {
        case SerialWriteResult::kDone:
            return;
        case SerialWriteResult::kIncomplete:
            // Cut short by Close: not a failure of the port.
            if (stop.IsSet()) return;
            LogError(kErrShortWrite);
            // What is queued would only wait as long again each round, keeping the port unread.
            ClearWriteQueue();
            ReportWriteFailure(0);
            return;
        case SerialWriteResult::kHungUp:
            HangUp(pollFd, 0);
            return;
        case SerialWriteResult::kFailed:
            errno = error;
            LogError(kErrWriteFailed);
            if (IsSerialHangUpError(error)) {
                HangUp(pollFd, error);
            } else {
                ReportWriteFailure(error);
            }
            return;
    }
}

void CQZTFlexIODevicePollingPort::DeliverFinished(int /*kind*/, CQZTFlexIOStreamProc& framer) {
    // A missing callback or its result is no error here.
    CQZTFlexIOPacket packet;
    while (TakeFinished(framer, &packet)) (void)Deliver(packet);
}

void CQZTFlexIODevicePollingPort::ReportWriteFailure(int error) {
    ReportFailureOnce(DEVICE_EVENT_WRITE_FAILED, error, "the port took no bytes");
}

void CQZTFlexIODevicePollingPort::HangUp(int* pollFd, int error) {
    if (*pollFd < 0) return;
    LogError(kErrHangUp);
    {
        CQZTLock lock(&stateLock_);
        hungUp_ = true;
        SetState(DEVICE_ERROR);
    }
    *pollFd = -1;
    // Whatever was queued can no longer go out.
    ClearWriteQueue();
    ReportFailureOnce(DEVICE_EVENT_HUNG_UP, error, "the port hung up");
}
