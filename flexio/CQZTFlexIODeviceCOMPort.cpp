#include "flexio/CQZTFlexIODeviceCOMPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "flexio/CQZTLock.h"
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
constexpr int kErrFeedNothing[] = {146, 147, 150};
constexpr int kErrBlockRawDropped = 144;

// Write results.
constexpr int kWriteShort = -10;
constexpr int kWriteFailed = -11;
constexpr int kWritePortInvalid = -14;

// Sleep after a failed wait, so a wait that keeps failing cannot spin the thread.
constexpr int kWaitFailurePauseMs = 100;

struct BaudEntry {
    uint32_t baud;
    speed_t speed;
};

constexpr BaudEntry kBaudTable[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// The framer of each parser kind. The block and KD7730 framers plug in here; until they
// exist, connection strings naming them are refused.
std::unique_ptr<CQZTFlexIOStreamProc> FramerForKind(int kind) {
    switch (kind) {
        case PARSER_ZEPH:
            return std::make_unique<CQZTFlexIOZephStreamProc>(0);
        default:
            return nullptr;
    }
}

bool IsHangUpErrno(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EBADF; }

}  // namespace

CQZTFlexIODeviceCOMPort::CQZTFlexIODeviceCOMPort() {
    for (size_t kind = 0; kind < framers_.size(); ++kind) framers_[kind] = FramerForKind(int(kind));
}

CQZTFlexIODeviceCOMPort::~CQZTFlexIODeviceCOMPort() { Close(); }

bool CQZTFlexIODeviceCOMPort::BaudToSpeed(uint32_t baud, speed_t* speed) {
    if (speed == nullptr) return false;
    for (const BaudEntry& entry : kBaudTable) {
        if (entry.baud == baud) {
            *speed = entry.speed;
            return true;
        }
    }
    return false;
}

std::string CQZTFlexIODeviceCOMPort::GetPortName() const {
    CQZTLock lock(&stateLock_);
    return portName_;
}

uint32_t CQZTFlexIODeviceCOMPort::GetBaudRate() const {
    CQZTLock lock(&stateLock_);
    return baudRate_;
}

char CQZTFlexIODeviceCOMPort::GetParity() const {
    CQZTLock lock(&stateLock_);
    return parity_;
}

bool CQZTFlexIODeviceCOMPort::GetDtr() const {
    CQZTLock lock(&stateLock_);
    return dtr_;
}

bool CQZTFlexIODeviceCOMPort::GetRts() const {
    CQZTLock lock(&stateLock_);
    return rts_;
}

termios CQZTFlexIODeviceCOMPort::BuildTermios(const termios& base) const {
    CQZTLock lock(&stateLock_);
    termios t = base;
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    if (parity_ == 'E') {
        t.c_cflag |= PARENB;
    } else if (parity_ == 'O') {
        t.c_cflag |= PARENB | PARODD;
    }
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // The descriptor is non-blocking; reads return what is there.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    speed_t speed;
    if (BaudToSpeed(baudRate_, &speed)) {
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
    }
    return t;
}

bool CQZTFlexIODeviceCOMPort::ApplySettings(int fd, bool flush) {
    termios current{};
    if (tcgetattr(fd, &current) != 0) return false;
    const termios wanted = BuildTermios(current);
    if (tcsetattr(fd, TCSANOW, &wanted) != 0) return false;
    if (flush && tcflush(fd, TCIOFLUSH) != 0) return false;
    ApplyModemLines(fd);
    return true;
}

void CQZTFlexIODeviceCOMPort::ApplyModemLines(int fd) const {
    bool dtr, rts;
    {
        CQZTLock lock(&stateLock_);
        dtr = dtr_;
        rts = rts_;
    }
    // A pseudo-terminal or a USB adapter without modem lines refuses these; the link works anyway.
    int line = TIOCM_DTR;
    (void)ioctl(fd, dtr ? TIOCMBIS : TIOCMBIC, &line);
    line = TIOCM_RTS;
    (void)ioctl(fd, rts ? TIOCMBIS : TIOCMBIC, &line);
}

int CQZTFlexIODeviceCOMPort::Configure(const char* connection, int /*reconfigure*/) {
    CQZTLock lock(&stateLock_);
    if (connection == nullptr || !GetParser().Parse(connection, kFieldCount)) {
        SetState(DEVICE_BAD_CONFIG);
        return DEVICE_BAD_CONFIG;
    }
    const std::vector<CQZTFlexIODataBlock> fields = GetParser().GetFields();
    if (fields.size() != size_t(kFieldCount)) {
        SetState(DEVICE_BAD_CONFIG);
        return DEVICE_BAD_CONFIG;
    }

    // A field the device does not take refuses the string but keeps that setting as it was;
    // the other fields are still taken.
    int state = DEVICE_CONFIGURED;
    portName_ = fields[0].Text();

    // Only rates termios can set are taken: a silently different rate would just give garbage.
    const int baud = FieldNumber(fields[1].Text());
    speed_t speed;
    if (baud > 0 && BaudToSpeed(uint32_t(baud), &speed)) {
        baudRate_ = uint32_t(baud);
    } else {
        state = DEVICE_BAD_CONFIG;
    }

    parity_ = fields[2].Text().empty() ? 'N' : fields[2].Text()[0];

    int kind = PARSER_BYTESTREAM;
    // Keywords whose framer this device does not have yet are refused like unknown ones.
    if (ParserKindFromKeyword(fields[3].Text(), &kind) && kind >= 0 && size_t(kind) < framers_.size() &&
        framers_[size_t(kind)] != nullptr) {
        SetParserKind(kind);
    } else {
        state = DEVICE_BAD_CONFIG;
    }

    dtr_ = FieldFlag(fields[4].Text());
    rts_ = FieldFlag(fields[5].Text());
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
    if (portName_.empty()) {
        LogError(kErrOpen);
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    }
    const int fd = open(portName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        LogError(kErrOpen);
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    }
    auto fail = [&](int code) {
        LogError(code);
        close(fd);
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    };

    termios probe{};
    if (tcgetattr(fd, &probe) != 0) return fail(kErrGetSettings);
    // No other process may open the port while it is ours.
    if (ioctl(fd, TIOCEXCL) != 0) return fail(kErrOpen);
    if (!ApplySettings(fd, true)) return fail(kErrSetSettings);

    fd_ = fd;
    bool started = false;
    try {
        started = thread_.Start([this, fd](const Event& stop) { ServiceLoop(stop, fd); });
    } catch (const std::exception&) {
        started = false;
    }
    if (!started) {
        fd_ = -1;
        return fail(kErrThreadStart);
    }
    SetState(DEVICE_OPEN);
    return DEVICE_OPEN;
}

void CQZTFlexIODeviceCOMPort::Close() {
    SetState(DEVICE_CLOSING);
    // Not under stateLock: the thread may need it to finish a delivery.
    thread_.Stop();
    CloseDescriptor();
}

void CQZTFlexIODeviceCOMPort::CloseDescriptor() {
    CQZTLock lock(&stateLock_);
    int state = DEVICE_CLOSED;
    if (fd_ >= 0) {
        // Linux releases the descriptor even when close reports an error; never retry it.
        if (close(fd_) != 0 && errno != EINTR) {
            LogError(kErrClose);
            state = DEVICE_ERROR;
        }
        fd_ = -1;
    }
    SetState(state);
}

int CQZTFlexIODeviceCOMPort::WritePacket(CQZTFlexIOPacket packet, int* written) {
    return Write(packet.GetData(), packet.GetLength(), written);
}

int CQZTFlexIODeviceCOMPort::Write(const char* bytes, int length, int* written) {
    if (written != nullptr) *written = 0;
    if (length < 0 || (bytes == nullptr && length > 0)) return FLEXIO_FAILED;
    if (length == 0) return FLEXIO_DONE;
    {
        CQZTLock lock(&writeQueueLock_);
        for (int offset = 0; offset < length; offset += kWriteBlockSize) {
            const int count = std::min(kWriteBlockSize, length - offset);
            writeQueue_.emplace_back().SetData(bytes + offset, unsigned(count), PACKET_RAW);
        }
    }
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
                    HangUp(&pollFd);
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
    const char* data = packet.GetData();
    size_t left = packet.GetLength();
    while (left > 0) {
        const ssize_t n = write(*pollFd, data, left);
        if (n > 0) {
            data += n;
            left -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            const WaitResult room = WaitAny({&stop, {*pollFd, POLLOUT}}, kWriteRoomWaitMs);
            if (room.index == 1 && (room.revents & POLLOUT)) continue;
            if (room.index == 1) {
                HangUp(pollFd);
                return kWriteFailed;
            }
            // Stopped, or the receiver stopped taking bytes.
            LogError(kErrShortWrite);
            return kWriteShort;
        }
        if (n == 0) {
            LogError(kErrShortWrite);
            return kWriteShort;
        }
        const int error = errno;
        LogError(kErrWriteFailed);
        if (IsHangUpErrno(error)) HangUp(pollFd);
        return kWriteFailed;
    }
    return FLEXIO_DONE;
}

void CQZTFlexIODeviceCOMPort::ReadPort(int* pollFd) {
    const ssize_t n = read(*pollFd, readBuffer_, sizeof readBuffer_);
    if (n > 0) {
        FrameAndDeliver(readBuffer_, int(n));
        return;
    }
    // A tty reads 0 or EIO once it has been hung up; an empty non-blocking read gives EAGAIN.
    if (n == 0 || IsHangUpErrno(errno)) {
        HangUp(pollFd);
        return;
    }
    if (errno == EAGAIN || errno == EINTR) return;
    LogError(kErrReadResult);
    LogError(kErrReadFailed);
    // Any other read error repeats on every pass; stop polling rather than spin on it.
    HangUp(pollFd);
}

void CQZTFlexIODeviceCOMPort::FrameAndDeliver(const char* bytes, int count) {
    if (bytes == nullptr || count <= 0) return;
    CQZTLock lock(&readLock_);
    const int kind = GetParserKind();
    if (kind < 0 || size_t(kind) >= framers_.size() || framers_[size_t(kind)] == nullptr) {
        LogError(kErrBadParserKind);
        return;
    }
    CQZTFlexIOStreamProc& framer = *framers_[size_t(kind)];
    if (framer.Feed(bytes, count) != FLEXIO_PACKETS_READY) {
        LogError(kErrFeedNothing[kind]);
        return;
    }
    while (framer.HasPacket()) {
        CQZTFlexIOPacket packet;
        framer.PopPacket(packet);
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

void CQZTFlexIODeviceCOMPort::HangUp(int* pollFd) {
    if (*pollFd < 0) return;
    LogError(kErrHangUp);
    SetState(DEVICE_ERROR);
    // A negative descriptor is skipped by the wait: from now on only stop and write wake the thread.
    *pollFd = -1;
}
