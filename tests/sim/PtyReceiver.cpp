#include "tests/sim/PtyReceiver.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/WaitAny.h"

namespace {

using Clock = std::chrono::steady_clock;

// The thread wakes at least this often even with nothing to do.
constexpr int kIdleWaitMs = 1000;
constexpr size_t kReadSize = 4096;

int MsUntil(Clock::time_point when, Clock::time_point now) {
    if (when <= now) return 0;
    return int(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

}  // namespace

PtyReceiver::PtyReceiver(std::string portIdentity) : protocol_(std::move(portIdentity)) {
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B57600);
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
    if (!thread_.Start([this](const Event& stop) { Run(stop); })) {
        CloseEnds();
        throw std::runtime_error("simulated receiver thread did not start");
    }
}

PtyReceiver::~PtyReceiver() {
    thread_.Stop();
    std::lock_guard lock(mutex_);
    CloseEnds();
}

void PtyReceiver::CloseEnds() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    master_ = slave_ = -1;
}

void PtyReceiver::Send(std::string bytes, int pauseAfterMs) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(bytes), std::max(0, pauseAfterMs)});
    }
    wake_.Set();
}

void PtyReceiver::SendSplit(const std::string& bytes, size_t chunkSize, int pauseMs) {
    chunkSize = std::max<size_t>(1, chunkSize);
    for (size_t offset = 0; offset < bytes.size(); offset += chunkSize) {
        Send(bytes.substr(offset, chunkSize), pauseMs);
    }
}

void PtyReceiver::SendBurst(const std::string& name, int count) { Send(protocol_.BuildBurst(name, count)); }

bool PtyReceiver::WaitUntilSent(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return queue_.empty(); });
}

std::string PtyReceiver::SentBytes() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

bool PtyReceiver::HangUp(int timeoutMs) {
    std::unique_lock lock(mutex_);
    hangUpRequested_ = true;
    wake_.Set();
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return hungUp_; });
}

bool PtyReceiver::GetLineSettings(termios* settings) const {
    std::lock_guard lock(mutex_);
    return settings != nullptr && slave_ >= 0 && tcgetattr(slave_, settings) == 0;
}

void PtyReceiver::Run(const Event& stop) {
    int fd;
    {
        std::lock_guard lock(mutex_);
        fd = master_;
    }
    for (;;) {
        const Clock::time_point now = Clock::now();
        int timeout = kIdleWaitMs;
        bool wantRoom = false;
        if (fd >= 0) {
            const int nextOutput = protocol_.MsUntilNextOutput(now);
            if (nextOutput >= 0) timeout = std::min(timeout, nextOutput);
            std::lock_guard lock(mutex_);
            if (!queue_.empty()) {
                if (notBefore_ > now) {
                    timeout = std::min(timeout, MsUntil(notBefore_, now));
                } else {
                    wantRoom = true;
                }
            }
        }
        const short events = short(POLLIN | (wantRoom ? POLLOUT : 0));
        const WaitResult wake = WaitAny({&stop, &wake_, {fd, events}}, timeout);
        if (wake.index == 0) break;
        {
            std::lock_guard lock(mutex_);
            if (hangUpRequested_ && !hungUp_) {
                CloseEnds();
                fd = -1;
                hungUp_ = true;
                changed_.notify_all();
            }
        }
        if (fd < 0) continue;

        if (wake.index == 2 && (wake.revents & POLLIN)) {
            char buffer[kReadSize];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                std::string replies = protocol_.Receive(std::string_view(buffer, size_t(n)));
                if (!replies.empty()) Send(std::move(replies));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                fd = -1;  // the line is gone; wait for stop without polling it
                continue;
            }
        } else if (wake.index == 2 && !(wake.revents & POLLOUT)) {
            fd = -1;
            continue;
        }

        std::string due = protocol_.Poll(Clock::now());
        if (!due.empty()) Send(std::move(due));
        if (WritePending(fd) < 0) fd = -1;
    }
}

int PtyReceiver::WritePending(int fd) {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    while (!queue_.empty() && notBefore_ <= now) {
        Chunk& chunk = queue_.front();
        if (frontOffset_ < chunk.bytes.size()) {
            const ssize_t n = write(fd, chunk.bytes.data() + frontOffset_, chunk.bytes.size() - frontOffset_);
            if (n <= 0) {
                // EAGAIN: the line is full; the next wait asks for room.
                return (n == 0 || errno == EAGAIN || errno == EINTR) ? 0 : -1;
            }
            sent_.append(chunk.bytes, frontOffset_, size_t(n));
            frontOffset_ += size_t(n);
            continue;
        }
        if (chunk.pauseAfterMs > 0) notBefore_ = now + std::chrono::milliseconds(chunk.pauseAfterMs);
        queue_.pop_front();
        frontOffset_ = 0;
        changed_.notify_all();
    }
    return 0;
}
