#include "tests/sim/PtyReceiver.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "flexio/SerialPortSettings.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr size_t kPtyReadSize = 4096;
// The speed the line starts at when the receiver has none of its own.
constexpr speed_t kDefaultSpeed = B57600;

}  // namespace

PtyReceiver::PtyReceiver(std::string portIdentity, int baud, const Clock& clock)
    : protocol_(portIdentity, clock), link_(protocol_, *this, clock) {
    if (!SetLineSpeed(baud)) throw std::invalid_argument("no termios rate " + std::to_string(baud));
    protocol_.SetPowerOnPortSpeed(portIdentity, baud);
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, baud == kAnySpeed ? kDefaultSpeed : speed_);
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    char path[128];
    const bool named = ptsname_r(master, path, sizeof path) == 0;
    const bool configured = fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) == 0 &&
                            fcntl(master, F_SETFD, FD_CLOEXEC) == 0 && fcntl(slave, F_SETFD, FD_CLOEXEC) == 0;
    if (!named || !configured) {
        close(master);
        close(slave);
        throw std::runtime_error("pseudo-terminal set-up failed");
    }
    master_ = master;
    slave_ = slave;
    slavePath_ = path;
    try {
        link_.Start();
    } catch (...) {
        CloseEnds();
        throw;
    }
}

PtyReceiver::~PtyReceiver() {
    link_.Stop();
    std::lock_guard lock(lineMutex_);
    CloseEnds();
}

void PtyReceiver::CloseEnds() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    master_ = slave_ = -1;
}

bool PtyReceiver::SetLineSpeed(int baud) {
    speed_t speed = B0;
    if (baud != kAnySpeed && (baud < 0 || !SerialPortSettings::BaudToSpeed(uint32_t(baud), &speed)))
        return false;
    {
        std::lock_guard lock(lineMutex_);
        baud_ = baud;
        speed_ = speed;
    }
    // 8 data bits, no parity, 1 stop bit: ten bits a byte.
    link_.SetBytesPerSecond(baud / 10);
    return true;
}

int PtyReceiver::LineSpeed() const {
    std::lock_guard lock(lineMutex_);
    return baud_;
}

void PtyReceiver::Send(std::string bytes, int pauseAfterMs) { link_.Send(std::move(bytes), pauseAfterMs); }

void PtyReceiver::SendSplit(const std::string& bytes, size_t chunkSize, int pauseMs) {
    chunkSize = std::max<size_t>(1, chunkSize);
    for (size_t offset = 0; offset < bytes.size(); offset += chunkSize) {
        Send(bytes.substr(offset, chunkSize), pauseMs);
    }
}

void PtyReceiver::SendBurst(const std::string& name, int count) { Send(protocol_.BuildBurst(name, count)); }

bool PtyReceiver::WaitUntilSent(int timeoutMs) const { return link_.WaitUntilSent(timeoutMs); }

std::string PtyReceiver::SentBytes() const { return link_.SentBytes(); }

size_t PtyReceiver::UnreadBytes() const {
    std::lock_guard lock(lineMutex_);
    int waiting = 0;
    if (slave_ < 0 || ioctl(slave_, FIONREAD, &waiting) != 0) return 0;
    return size_t(waiting);
}
bool PtyReceiver::WaitUntilAllRead(int timeoutMs) const {
    using Clock = std::chrono::steady_clock;
    constexpr auto kSettle = std::chrono::milliseconds(300);
    if (!WaitUntilSent(timeoutMs)) return false;
    bool empty = false;
    auto emptySince = Clock::now();
    return WaitUntil(
        [&] {
            if (UnreadBytes() != 0) {
                empty = false;
                return false;
            }
            if (!empty) {
                empty = true;
                emptySince = Clock::now();
            }
            return Clock::now() - emptySince >= kSettle;
        },
        std::chrono::milliseconds(timeoutMs));
}

size_t PtyReceiver::SentCount() const { return link_.SentCount(); }

bool PtyReceiver::HangUp(int timeoutMs) { return link_.HangUp(timeoutMs); }

bool PtyReceiver::GetLineSettings(termios* settings) const {
    std::lock_guard lock(lineMutex_);
    return settings != nullptr && slave_ >= 0 && tcgetattr(slave_, settings) == 0;
}

void PtyReceiver::AddWaitables(std::vector<Waitable>& list, bool wantRoom) {
    std::lock_guard lock(lineMutex_);
    if (polling_ && master_ >= 0) list.emplace_back(master_, short(POLLIN | (wantRoom ? POLLOUT : 0)));
}

void PtyReceiver::Read(std::string& bytes) {
    std::lock_guard lock(lineMutex_);
    while (polling_ && master_ >= 0) {
        char buffer[kPtyReadSize];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The line is gone; wait for the stop without polling it.
        if (n == 0 || errno != EAGAIN) polling_ = false;
        return;
    }
}

ssize_t PtyReceiver::Write(std::string_view bytes) {
    std::lock_guard lock(lineMutex_);
    if (!polling_ || master_ < 0) return -1;
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) return n;
    if (n == 0 || errno == EAGAIN || errno == EINTR) return 0;  // full: the next wait asks for room
    polling_ = false;
    return -1;
}

bool PtyReceiver::HasPeer() const {
    std::lock_guard lock(lineMutex_);
    return polling_ && master_ >= 0;
}

bool PtyReceiver::SpeedMatches() const {
    std::lock_guard lock(lineMutex_);
    if (baud_ == kAnySpeed || master_ < 0) return true;
    termios settings{};
    return tcgetattr(master_, &settings) == 0 && cfgetospeed(&settings) == speed_;
}

void PtyReceiver::CloseLine() {
    std::lock_guard lock(lineMutex_);
    CloseEnds();
}
