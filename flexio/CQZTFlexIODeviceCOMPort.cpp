#include "flexio/CQZTFlexIODeviceCOMPort.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "flexio/CQZTLock.h"
#include "flexio/FlexIOPacketQueue.h"
#include "flexio/SerialPortIo.h"
#include "platform/WaitAny.h"

namespace {

// Error codes of this device.
constexpr int kErrBadParserKind = 14;
constexpr int kErrHangUp = 15;
constexpr int kErrOpen = 16;
constexpr int kErrWaitFailed = 31;
constexpr int kErrGetSettings = 42;
constexpr int kErrReadResult = 53;
constexpr int kErrReadFailed = 54;
constexpr int kErrSetSettings = 59;
constexpr int kErrReconfigure = 71;
constexpr int kErrPass = 85;
constexpr int kErrClose = 86;
constexpr int kErrQueuedWrite = 92;
constexpr int kErrWriteFailed = 96;
constexpr int kErrPortInvalid = 97;
constexpr int kErrShortWrite = 98;
constexpr int kErrAlreadyOpen = 111;
constexpr int kErrCallbackResult = 143;
constexpr int kErrCallbackResultKd7730 = 148;
constexpr int kErrThreadStart = 151;
// Indexed by parser kind.
constexpr int kErrNoCallback[] = {144, 145, 149};
constexpr int kErrBlockRawDropped = 144;

// Write results.
constexpr int kWriteShort = -10;
constexpr int kWriteFailed = -11;
constexpr int kWritePortInvalid = -14;

// Sleep after a failed wait, so a wait that keeps failing cannot spin the thread.
constexpr int kWaitFailurePauseMs = 100;

}  // namespace

CQZTFlexIODeviceCOMPort::CQZTFlexIODeviceCOMPort(FlexIOErrorLog& errorLog, int writeRoomWaitMs)
    : CQZTFlexIODeviceSerial(errorLog), writeRoomWaitMs_(writeRoomWaitMs) {}

CQZTFlexIODeviceCOMPort::~CQZTFlexIODeviceCOMPort() { Close(); }

bool CQZTFlexIODeviceCOMPort::ApplySettings(int fd, bool flush) {
    CQZTLock lock(&stateLock_);
    return settings_.ApplyTo(fd, flush);
}

int CQZTFlexIODeviceCOMPort::Configure(const char* connection, int /*reconfigure*/) {
    CQZTLock lock(&stateLock_);
    std::vector<CQZTFlexIODataBlock> fields;
    if (!SplitConnection(connection, kFieldCount, &fields)) {
        SetState(DEVICE_BAD_CONFIG);
        return DEVICE_BAD_CONFIG;
    }
    int state = TakeSerialFields(fields) ? DEVICE_CONFIGURED : DEVICE_BAD_CONFIG;
    SetConfiguration(connection);

    // On an open port the new settings apply at once; the state then reads CONFIGURED while
    // the port stays open and working.
    if (fd_ >= 0 && !ApplySettings(fd_, false)) {
        LogError(kErrReconfigure);
        state = DEVICE_ERROR;
    }
    SetState(state);
    return state;
}

int CQZTFlexIODeviceCOMPort::Open() {
    CQZTLock lock(&stateLock_);
    const int state = GetState();
    if (state == DEVICE_OPEN) {
        LogError(kErrAlreadyOpen);
        SetState(DEVICE_CLOSED);
        return DEVICE_CLOSED;
    }
    if (state != DEVICE_CONFIGURED) return state;
    if (fd_ >= 0) {
        // Reconfigured while open: the port and its thread are still running.
        SetState(DEVICE_OPEN);
        return DEVICE_OPEN;
    }

    SetState(DEVICE_OPENING);
    const int fd = OpenPort(kErrGetSettings, kErrSetSettings, kErrOpen);
    if (fd < 0) {
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    }
    auto fail = [&](int code) {
        LogError(code);
        close(fd);
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    };

    if (!StartService(thread_, fd, [this, fd](const Event& stop) { ServiceLoop(stop, fd); })) {
        return fail(kErrThreadStart);
    }
    SetState(DEVICE_OPEN);
    return DEVICE_OPEN;
}

void CQZTFlexIODeviceCOMPort::Close() {
    SetState(DEVICE_CLOSING);
    // Not under stateLock: the thread may need it to finish a delivery.
    thread_.Stop();
    CloseDescriptor(kErrClose);
}

int CQZTFlexIODeviceCOMPort::Write(const char* bytes, int length, int* written) {
    if (written != nullptr) *written = 0;
    if (length < 0 || (bytes == nullptr && length > 0)) return FLEXIO_FAILED;
    if (length == 0) return FLEXIO_DONE;
    QueueWrite(bytes, length, kWriteBlockSize);
    // Before Open the thread is not running; the event stays set and the queue goes out first.
    writeEvent_.Set();
    if (written != nullptr) *written = length;
    return FLEXIO_DONE;
}

void CQZTFlexIODeviceCOMPort::ServiceLoop(const Event& stop, int fd) {
    // Best effort: without the privilege the thread runs at normal priority.
    (void)RaiseCurrentThreadPriority();
    int pollFd = fd;
    for (;;) {
        ++servicePasses_;
        const WaitResult wake = WaitAny({&stop, &writeEvent_, {pollFd, POLLIN}}, kServiceWaitMs);
        if (wake.index == 0) break;
        try {
            if (wake.index == 1) {
                DrainWriteQueue(stop, &pollFd);
            } else if (wake.index == 2) {
                // Data that came before a hang-up is read first; the read then reports the hang-up.
                if (wake.revents & POLLIN) {
                    ReadPort(&pollFd);
                } else {
                    HangUp(&pollFd, 0);
                }
            } else if (wake.index == WaitResult::kFailed) {
                errno = wake.error;
                LogError(kErrWaitFailed);
                if (stop.Wait(kWaitFailurePauseMs)) break;
            }
        } catch (...) {
            LogError(kErrPass);
        }
    }
    try {
        FlushFramers();
    } catch (...) {
        LogError(kErrPass);
    }
}

void CQZTFlexIODeviceCOMPort::DrainWriteQueue(const Event& stop, int* pollFd) {
    // The lock is held per packet only, so Write never waits for the port; order holds
    // because this thread is the only one taking packets out.
    for (;;) {
        if (stop.IsSet()) return;
        CQZTFlexIOPacket packet;
        {
            CQZTLock lock(&writeQueueLock_);
            if (writeQueue_.empty()) return;
            packet = writeQueue_.front();
            writeQueue_.pop_front();
        }
        if (WriteQueuedPacket(packet, stop, pollFd) != FLEXIO_DONE) LogError(kErrQueuedWrite);
    }
}

int CQZTFlexIODeviceCOMPort::WriteQueuedPacket(const CQZTFlexIOPacket& packet, const Event& stop,
                                               int* pollFd) {
    if (*pollFd < 0) {
        LogError(kErrPortInvalid);
        return kWritePortInvalid;
    }
    int error = 0;
    const SerialWriteResult result =
        WriteAllToSerialPort(*pollFd, packet.GetData(), packet.GetLength(), stop, writeRoomWaitMs_, &error);
    switch (result) {
        case SerialWriteResult::kDone:
            return FLEXIO_DONE;
        case SerialWriteResult::kIncomplete:
            // Cut short by Close: not a failure of the port.
            if (stop.IsSet()) return kWriteShort;
            LogError(kErrShortWrite);
            // The port took no bytes for the whole wait: the rest of the command is lost, and
            // what is queued behind it would only wait as long again, keeping the port unread.
            {
                CQZTLock lock(&writeQueueLock_);
                writeQueue_.clear();
            }
            ReportFailureOnce(DEVICE_EVENT_WRITE_FAILED, 0, "the port took no bytes");
            return kWriteShort;
        case SerialWriteResult::kHungUp:
            HangUp(pollFd, 0);
            return kWriteFailed;
        case SerialWriteResult::kFailed:
            break;
    }
    errno = error;
    LogError(kErrWriteFailed);
    if (IsSerialHangUpError(error)) {
        HangUp(pollFd, error);
    } else {
        ReportFailureOnce(DEVICE_EVENT_WRITE_FAILED, error, "");
    }
    return kWriteFailed;
}

void CQZTFlexIODeviceCOMPort::ReadPort(int* pollFd) {
    const ssize_t n = read(*pollFd, readBuffer_, sizeof readBuffer_);
    if (n > 0) {
        // The packets of one read wake the I/O worker once.
        FlexIOPacketQueue::SignalBatch oneWake;
        FrameAndDeliver(readBuffer_, int(n), kErrBadParserKind);
        return;
    }
    // A tty reads 0 or EIO once it has been hung up; an empty non-blocking read gives EAGAIN.
    if (n == 0 || IsSerialHangUpError(errno)) {
        HangUp(pollFd, n == 0 ? 0 : errno);
        return;
    }
    if (errno == EAGAIN || errno == EINTR) return;
    LogError(kErrReadResult);
    LogError(kErrReadFailed);
    // Any other read error repeats on every pass; stop polling rather than spin on it.
    HangUp(pollFd, errno);
}

void CQZTFlexIODeviceCOMPort::DeliverFinished(int kind, CQZTFlexIOStreamProc& framer) {
    CQZTFlexIOPacket packet;
    while (TakeFinished(framer, &packet)) {
        if (kind == PARSER_BYTESTREAM && packet.GetType() == PACKET_RAW) {
            LogError(kErrBlockRawDropped);
            continue;
        }
        if (!HasDataCallback()) {
            LogError(kErrNoCallback[kind]);
            continue;
        }
        if (Deliver(packet) != 0)
            LogError(kind == PARSER_KD7730 ? kErrCallbackResultKd7730 : kErrCallbackResult);
    }
}

void CQZTFlexIODeviceCOMPort::HangUp(int* pollFd, int error) {
    if (*pollFd < 0) return;
    LogError(kErrHangUp);
    SetState(DEVICE_ERROR);
    // A negative descriptor is skipped by the wait: from now on only stop and write wake the thread.
    *pollFd = -1;
    ReportFailureOnce(DEVICE_EVENT_HUNG_UP, error, "the port hung up");
}
