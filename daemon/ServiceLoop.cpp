#include "daemon/ServiceLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "daemon/ServiceLoopTimer.h"

ServiceLoop::ServiceLoop(const Clock& clock) : clock_(clock) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) error_ = std::strerror(errno);
}

ServiceLoop::~ServiceLoop() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

void ServiceLoop::Watch(int fd, std::function<void()> onReadable) {
    watched_.push_back({fd, std::move(onReadable)});
}

void ServiceLoop::Wake() {
    const uint64_t one = 1;
    // A full counter is a wake-up already on its way.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void ServiceLoop::Exit(int status) {
    exiting_ = true;
    status_ = status;
}

void ServiceLoop::AddTimer(ServiceLoopTimer* timer) { timers_.push_back(timer); }

void ServiceLoop::RemoveTimer(ServiceLoopTimer* timer) { std::erase(timers_, timer); }

bool ServiceLoop::HasTimer(const ServiceLoopTimer* timer) const {
    return std::find(timers_.begin(), timers_.end(), timer) != timers_.end();
}

int ServiceLoop::MsToNextTimer() const {
    int64_t next = std::numeric_limits<int64_t>::max();
    for (const ServiceLoopTimer* timer : timers_)
        if (timer->active_) next = std::min(next, timer->dueMs_);
    if (next == std::numeric_limits<int64_t>::max()) return -1;
    return int(std::clamp<int64_t>(next - clock_.NowMs(), 0, std::numeric_limits<int>::max()));
}

void ServiceLoop::RunDueTimers() {
    const int64_t now = clock_.NowMs();
    // A tick may make or destroy timers: each one listed now runs only while it still exists.
    const std::vector<ServiceLoopTimer*> listed = timers_;
    for (ServiceLoopTimer* timer : listed) {
        if (exiting_) return;
        if (HasTimer(timer)) timer->TickIfDue(now);
    }
}

int ServiceLoop::Run() {
    if (!Ready()) return -1;
    exiting_ = false;
    std::vector<pollfd> fds;
    while (!exiting_) {
        fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
        for (const Watched& watched : watched_) fds.push_back({watched.fd, POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), MsToNextTimer());
        if (ready < 0 && errno != EINTR) {
            error_ = std::strerror(errno);
            return -1;
        }
        if (ready > 0) {
            if (fds[0].revents != 0) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
                if (onWake_) onWake_();
            }
            for (size_t i = 1; i < fds.size() && !exiting_; ++i) {
                if (fds[i].revents == 0) continue;
                // The call may watch another descriptor, which moves the list.
                const std::function<void()> onReadable = watched_[i - 1].onReadable;
                onReadable();
            }
        }
        if (!exiting_) RunDueTimers();
    }
    return status_;
}
