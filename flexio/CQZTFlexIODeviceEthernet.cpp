#include "flexio/CQZTFlexIODeviceEthernet.h"

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>

#include "flexio/CQZTLock.h"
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

CQZTFlexIODeviceEthernet::CQZTFlexIODeviceEthernet() { SetParserKind(PARSER_ZEPH); }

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
    return socket_ ? socket_->LocalPort() : 0;
}

bool CQZTFlexIODeviceEthernet::HasSocket() const {
    std::lock_guard lock(socketLock_);
    return socket_ != nullptr;
}

int CQZTFlexIODeviceEthernet::Configure(const char* connection, int /*reconfigure*/) {
    CQZTLock lock(&stateLock_);
    if (connection == nullptr) {
        LogError(kErrNullConfig);
        return GetState();
    }
    // An open socket keeps serving its peer; its state is not the new string's.
    const bool live = HasSocket();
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
    if (HasSocket()) {
        const int state = GetState();
        if (state != DEVICE_OPEN && state != DEVICE_DATA_READY) return state;
        Close();
    }

    CQZTLock lock(&stateLock_);
    const int state = GetState();
    if ((state != DEVICE_CONFIGURED && state != DEVICE_CLOSED) || HasSocket()) return state;
    SetState(DEVICE_OPENING);

    auto socket = std::make_unique<CUDPSocket>(this, address_);
    CUDPSocket::Failure failure = CUDPSocket::Failure::kNone;
    if (!socket->Create(localPort_, socketType_, port_, kConnectTimeoutMs, &failure)) {
        if (failure == CUDPSocket::Failure::kCreate || failure == CUDPSocket::Failure::kBind) {
            LogError(kErrSocketCreate);
        } else {
            LogError(kErrConnect);
            LogError(kErrConnectDetail);
        }
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    }

    CUDPSocket* const served = socket.get();
    {
        std::lock_guard hold(socketLock_);
        socket_ = std::move(socket);
    }
    bool started = false;
    try {
        started = thread_.Start([this, served](const Event& stop) { ServiceLoop(stop, served); });
    } catch (const std::exception&) {
        started = false;
    }
    if (!started) {
        LogError(kErrSocketCreate);
        std::lock_guard hold(socketLock_);
        socket_.reset();
        SetState(DEVICE_ERROR);
        return DEVICE_ERROR;
    }
    SetState(DEVICE_OPEN);
    return DEVICE_OPEN;
}

void CQZTFlexIODeviceEthernet::Close() {
    SetState(DEVICE_CLOSING);
    // Not under stateLock: the thread may need it to finish a delivery.
    thread_.Stop();
    std::unique_ptr<CUDPSocket> socket;
    {
        // Waits for a send under way on another thread.
        std::lock_guard lock(socketLock_);
        socket = std::move(socket_);
    }
    socket.reset();
    {
        CQZTLock lock(&readLock_);
        received_.clear();
        zephFramer_.Clear();
    }
    dataReady_.Reset();
    SetState(DEVICE_CLOSED);
}

int CQZTFlexIODeviceEthernet::WritePacket(CQZTFlexIOPacket packet, int* written) {
    return Write(packet.GetData(), packet.GetLength(), written);
}

int CQZTFlexIODeviceEthernet::Write(const char* bytes, int length, int* written) {
    if (written != nullptr) *written = 0;
    if (length < 0 || (bytes == nullptr && length > 0)) return FLEXIO_FAILED;
    bool lost = false;
    {
        std::lock_guard lock(socketLock_);
        if (!socket_) {
            LogError(kErrNoSocket);
            return FLEXIO_FAILED;
        }
        if (length > 0 && !socket_->Send(bytes, size_t(length), kSendRoomWaitMs)) {
            LogError(kErrSend);
            LogError(kErrSendDetail);
            lost = socket_->IsConnectionLost();
            if (!lost) return FLEXIO_FAILED;
        }
    }
    // stateLock is never taken under socketLock: Open holds them the other way round.
    if (lost) {
        SetState(DEVICE_ERROR);
        return FLEXIO_FAILED;
    }
    if (written != nullptr) *written = length;
    return FLEXIO_DONE;
}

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
        received_.emplace_back(bytes, size_t(length));
    }
    dataReady_.Set();
    return FLEXIO_DONE;
}

void CQZTFlexIODeviceEthernet::ServiceLoop(const Event& stop, CUDPSocket* socket) {
    int pollFd = socket->Fd();
    for (;;) {
        ++servicePasses_;
        // Queued blocks come first: they arrived before whatever the socket holds now.
        const WaitResult wake = WaitAny({&stop, &dataReady_, {pollFd, POLLIN}}, -1);
        if (wake.index == 0) break;
        try {
            if (wake.index == 1) {
                FrameQueued();
            } else if (wake.index == 2) {
                if (!socket->OnReceive()) {
                    // The peer closed the connection or it failed: nothing more will come.
                    SetState(DEVICE_ERROR);
                    pollFd = -1;
                }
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

void CQZTFlexIODeviceEthernet::FrameQueued() {
    CQZTLock lock(&readLock_);
    while (!received_.empty()) {
        const std::string block = std::move(received_.front());
        received_.pop_front();
        zephFramer_.Feed(block.data(), int(block.size()));
        while (zephFramer_.HasPacket()) {
            CQZTFlexIOPacket packet;
            zephFramer_.PopPacket(packet);
            (void)Deliver(packet);
        }
    }
}
