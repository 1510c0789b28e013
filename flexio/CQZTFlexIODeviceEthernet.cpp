#include "flexio/CQZTFlexIODeviceEthernet.h"

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>

#include "flexio/CQZTLock.h"
#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOPacketQueue.h"
#include "platform/WaitAny.h"

namespace {

// Error codes of this device.
constexpr int kErrNoSocket = 32;
constexpr int kErrConnect = 33;
constexpr int kErrSend = 34;
constexpr int kErrConnectDetail = 35;
constexpr int kErrSendDetail = 36;
constexpr int kErrNullConfig = 76;
constexpr int kErrSocketCreate = 84;
constexpr int kErrPass = 87;

// Sleep after a failed wait, so a wait that keeps failing cannot spin the thread.
constexpr int kWaitFailurePauseMs = 100;
constexpr size_t kMaxHostName = 253;
constexpr size_t kMaxLabel = 63;

bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A host name: dot-separated labels of letters, digits and '-', no label starting or ending in '-'.
bool IsHostName(const std::string& name) {
    if (name.empty() || name.size() > kMaxHostName) return false;
    size_t start = 0;
    for (;;) {
        const size_t dot = name.find('.', start);
        const std::string label =
            name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (label.empty() || label.size() > kMaxLabel || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        }
        if (dot == std::string::npos) return true;
        start = dot + 1;
    }
}

bool IsAddress(const std::string& address) {
    const bool numeric = std::all_of(address.begin(), address.end(),
                                     [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    if (numeric) {
        // All digits and dots: it must be a whole dotted quad, not a short form a resolver would guess at.
        in_addr parsed{};
        return inet_pton(AF_INET, address.c_str(), &parsed) == 1;
    }
    return IsHostName(address);
}

}  // namespace

CQZTFlexIODeviceEthernet::CQZTFlexIODeviceEthernet(FlexIOErrorLog& errorLog) : CQZTFlexIODevice(errorLog) {
    SetParserKind(PARSER_ZEPH);
}

CQZTFlexIODeviceEthernet::~CQZTFlexIODeviceEthernet() { Close(); }

bool CQZTFlexIODeviceEthernet::ParseConfig(const std::string& text, std::string* address, int* port,
                                           int* socketType) {
    const size_t first = text.find(',');
    if (first == std::string::npos) return false;
    const size_t second = text.find(',', first + 1);
    if (second == std::string::npos) return false;
    const size_t third = text.find(',', second + 1);
    const std::string host = text.substr(0, first);
    const std::string portField = text.substr(first + 1, second - first - 1);
    const std::string typeField =
        text.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);

    if (!IsAddress(host)) return false;
    if (!AllDigits(portField) || portField.size() > 5) return false;
    const int number = std::stoi(portField);
    if (number < 1 || number > 65535) return false;
    if (typeField != "1" && typeField != "2") return false;

    if (address != nullptr) *address = host;
    if (port != nullptr) *port = number;
    if (socketType != nullptr) *socketType = typeField == "1" ? kStream : kDatagram;
    return true;
}

std::string CQZTFlexIODeviceEthernet::GetAddress() const {
    CQZTLock lock(&stateLock_);
    return address_;
}

int CQZTFlexIODeviceEthernet::GetPort() const {
    CQZTLock lock(&stateLock_);
    return port_;
}

int CQZTFlexIODeviceEthernet::GetSocketType() const {
    CQZTLock lock(&stateLock_);
    return socketType_;
}

int CQZTFlexIODeviceEthernet::GetLocalPort() const {
    std::lock_guard lock(socketLock_);
    return socket_ != nullptr ? socket_->LocalPort() : 0;
}

void CQZTFlexIODeviceEthernet::SetConnectTimeoutMs(int timeoutMs) {
    CQZTLock lock(&stateLock_);
    connectTimeoutMs_ = timeoutMs;
}

void CQZTFlexIODeviceEthernet::SetSendRoomWaitMs(int waitMs) {
    CQZTLock lock(&stateLock_);
    sendRoomWaitMs_ = waitMs;
}

int CQZTFlexIODeviceEthernet::Configure(const char* connection, int /*reconfigure*/) {
    CQZTLock lock(&stateLock_);
    if (connection == nullptr) {
        LogError(kErrNullConfig);
        return GetState();
    }
    // A running link keeps serving its peer; its state is not the new string's.
    const bool live = thread_.IsRunning();
    std::string address;
    int port = 0;
    int socketType = 0;
    if (!ParseConfig(connection, &address, &port, &socketType)) {
        if (!live) SetState(DEVICE_BAD_CONFIG);
        return DEVICE_BAD_CONFIG;
    }
    address_ = address;
    port_ = port;
    socketType_ = socketType;
    localPort_ = 0;
    SetConfiguration(connection);
    if (!live) SetState(DEVICE_CONFIGURED);
    return DEVICE_CONFIGURED;
}

int CQZTFlexIODeviceEthernet::Open() {
    // Closing stops the thread, which may need stateLock to finish a delivery: not under the lock.
    if (thread_.IsRunning()) {
        const int state = GetState();
        if (state != DEVICE_OPEN && state != DEVICE_DATA_READY && state != DEVICE_OPENING) return state;
        Close();
    }

    CQZTLock lock(&stateLock_);
    const int state = GetState();
    if (state != DEVICE_CONFIGURED && state != DEVICE_CLOSED) return state;
    // The thread of a link that failed has ended by now or ends at once: it only waits for stop.
    thread_.Stop();
    const Link link{address_, port_, socketType_, localPort_, connectTimeoutMs_, sendRoomWaitMs_};
    SetState(DEVICE_OPENING);
    ArmFailureReport();
    ClearWriteQueue();
    {
        CQZTLock readLock(&readLock_);
        zephFramer_.Clear();
    }
    // Usable before the thread runs: a connect refused at once marks it unusable from the thread.
    linkUsable_ = true;
    bool started = false;
    try {
        started = thread_.Start([this, link](const Event& stop) { RunLink(stop, link); });
    } catch (const std::exception&) {
        started = false;
    }
    if (!started) {
        linkUsable_ = false;
        LogError(kErrSocketCreate);
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    }
    return DEVICE_OPENING;
}

void CQZTFlexIODeviceEthernet::Close() {
    linkUsable_ = false;
    SetState(DEVICE_CLOSING);
    // Not under stateLock: the thread may need it to finish a delivery.
    thread_.Stop();
    ClearWriteQueue();
    SetState(DEVICE_CLOSED);
}

void CQZTFlexIODeviceEthernet::ClearWriteQueue() {
    CQZTLock lock(&writeQueueLock_);
    writeQueue_.clear();
}

int CQZTFlexIODeviceEthernet::WritePacket(CQZTFlexIOPacket packet, int* written) {
    return Write(packet.GetData(), packet.GetLength(), written);
}

int CQZTFlexIODeviceEthernet::Write(const char* bytes, int length, int* written) {
    if (written != nullptr) *written = 0;
    if (length < 0 || (bytes == nullptr && length > 0)) return FLEXIO_FAILED;
    if (!linkUsable_) {
        LogError(kErrNoSocket);
        return FLEXIO_FAILED;
    }
    {
        CQZTLock lock(&writeQueueLock_);
        for (int offset = 0; offset < length; offset += CQZTFlexIOPacket::kCapacity) {
            const int count = std::min(CQZTFlexIOPacket::kCapacity, length - offset);
            writeQueue_.emplace_back().SetData(bytes + offset, unsigned(count), PACKET_RAW);
        }
    }
    writeEvent_.Set();
    if (written != nullptr) *written = length;
    return FLEXIO_DONE;
}

void CQZTFlexIODeviceEthernet::OnSocketBytes(const char* bytes, int length) {
    const FlexIORawCallback relay = GetRawCallback();
    if (relay) {
        int relayed = length;
        relay(GetLinkedInputId(), bytes, &relayed);
    }
    DeliverReceived(bytes, length);
}

void CQZTFlexIODeviceEthernet::OnSocketError(int code) { LogError(code); }

int CQZTFlexIODeviceEthernet::DeliverReceived(const char* bytes, int length) {
    if (bytes == nullptr || length <= 0) return FLEXIO_FAILED;
    {
        CQZTLock lock(&stateLock_);
        const int state = GetState();
        if (state != DEVICE_OPEN && state != DEVICE_DATA_READY) return FLEXIO_FAILED;
        SetState(DEVICE_DATA_READY);
    }
    {
        CQZTLock lock(&readLock_);
        zephFramer_.Feed(bytes, length);
    }
    DeliverFinished();
    return FLEXIO_DONE;
}

void CQZTFlexIODeviceEthernet::DeliverFinished() {
    for (;;) {
        CQZTFlexIOPacket packet;
        {
            // Never held while a packet is delivered: delivery may wait for room in the manager.
            CQZTLock lock(&readLock_);
            if (!zephFramer_.HasPacket()) return;
            zephFramer_.PopPacket(packet);
        }
        (void)Deliver(packet);
    }
}

void CQZTFlexIODeviceEthernet::FlushFramer() {
    {
        CQZTLock lock(&readLock_);
        zephFramer_.Flush();
    }
    DeliverFinished();
}

// The device thread.

void CQZTFlexIODeviceEthernet::RunLink(const Event& stop, const Link& link) {
    CUDPSocket socket(this, link.address);
    if (!Connect(stop, link, &socket)) {
        // Failed or stopped: nothing to serve; the thread ends with the Close.
        (void)stop.Wait(-1);
        return;
    }
    {
        std::lock_guard lock(socketLock_);
        socket_ = &socket;
    }
    SetState(DEVICE_OPEN);
    ReportEvent(DEVICE_EVENT_CONNECTED, 0, "connected");
    ServiceLoop(stop, &socket, link.sendRoomWaitMs);
    try {
        FlushFramer();
    } catch (...) {
        LogError(kErrPass);
    }
    std::lock_guard lock(socketLock_);
    socket_ = nullptr;
}

bool CQZTFlexIODeviceEthernet::Connect(const Event& stop, const Link& link, CUDPSocket* socket) {
    CUDPSocket::Failure failure = CUDPSocket::Failure::kNone;
    std::string lookupText;
    if (socket->Open(stop, link.localPort, link.socketType, link.port, link.connectTimeoutMs, &failure,
                     &lookupText)) {
        return true;
    }
    const int error = errno;
    switch (failure) {
        case CUDPSocket::Failure::kStopped:
            return false;
        case CUDPSocket::Failure::kCreate:
        case CUDPSocket::Failure::kBind:
            LogError(kErrSocketCreate);
            FailLink(DEVICE_EVENT_CONNECT_FAILED, error,
                     error == EADDRINUSE ? kSocketInUseText : kSocketNotCreatedText);
            return false;
        case CUDPSocket::Failure::kResolve:
            LogError(kErrConnect);
            LogError(kErrConnectDetail);
            FailLink(DEVICE_EVENT_CONNECT_FAILED, error, lookupText);
            return false;
        default:
            LogError(kErrConnect);
            LogError(kErrConnectDetail);
            FailLink(DEVICE_EVENT_CONNECT_FAILED, error, FlexIOSystemErrorText(error));
            return false;
    }
}

void CQZTFlexIODeviceEthernet::FailLink(FlexIODeviceEventKind kind, int error, const std::string& text) {
    linkUsable_ = false;
    SetState(DEVICE_ERROR);
    ClearWriteQueue();
    if (ClaimFailureReport()) ReportEvent(kind, error, text);
}

void CQZTFlexIODeviceEthernet::ServiceLoop(const Event& stop, CUDPSocket* socket, int sendRoomWaitMs) {
    int pollFd = socket->Fd();
    for (;;) {
        ++servicePasses_;
        const WaitResult wake = WaitAny({&stop, &writeEvent_, {pollFd, POLLIN}}, -1);
        if (wake.index == 0) break;
        try {
            if (wake.index == 1) {
                if (pollFd >= 0 && !SendQueued(stop, socket, sendRoomWaitMs)) pollFd = -1;
            } else if (wake.index == 2) {
                // Once the link is gone only the stop wakes the thread.
                if (!Receive(socket)) pollFd = -1;
            } else if (wake.index == WaitResult::kFailed) {
                errno = wake.error;
                LogError(kErrPass);
                if (stop.Wait(kWaitFailurePauseMs)) break;
            }
        } catch (...) {
            LogError(kErrPass);
        }
    }
}

bool CQZTFlexIODeviceEthernet::SendQueued(const Event& stop, CUDPSocket* socket, int roomWaitMs) {
    // The lock is held per packet only, so Write never waits for the network.
    for (;;) {
        CQZTFlexIOPacket packet;
        {
            CQZTLock lock(&writeQueueLock_);
            if (writeQueue_.empty()) return true;
            packet = writeQueue_.front();
            writeQueue_.pop_front();
        }
        if (socket->Send(packet.GetData(), packet.GetLength(), stop, roomWaitMs)) continue;
        const int error = errno;
        // Cut short by Close: not a failure of the link.
        if (stop.IsSet()) return true;
        LogError(kErrSend);
        LogError(kErrSendDetail);
        // A datagram refused by the peer's host (nothing listens yet) leaves the link usable.
        if (socket->SocketType() == kDatagram && error == ECONNREFUSED) continue;
        FailLink(DEVICE_EVENT_WRITE_FAILED, error, FlexIOSystemErrorText(error));
        return false;
    }
}

bool CQZTFlexIODeviceEthernet::Receive(CUDPSocket* socket) {
    // The packets of what the socket holds now wake the I/O worker once.
    FlexIOPacketQueue::SignalBatch oneWake;
    switch (socket->ReceiveAll()) {
        case CUDPSocket::ReceiveResult::kOpen:
            return true;
        case CUDPSocket::ReceiveResult::kPeerClosed:
            FailLink(DEVICE_EVENT_PEER_CLOSED, 0, "the peer closed the connection");
            return false;
        case CUDPSocket::ReceiveResult::kFailed:
            break;
    }
    const int error = errno;
    FailLink(DEVICE_EVENT_READ_FAILED, error, FlexIOSystemErrorText(error));
    return false;
}
