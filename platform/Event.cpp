#include "platform/Event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/WaitAny.h"

namespace {

int CreateEventFd(bool initiallySet) {
    const int fd = eventfd(initiallySet ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    return fd;
}

// A plain (non-semaphore) read takes the whole counter, so any number of Sets collapse into one signal.
bool DrainCounter(int fd) {
    uint64_t value = 0;
    if (read(fd, &value, sizeof value) == sizeof value) return true;
    if (errno == EAGAIN) return false;
    throw std::system_error(errno, std::generic_category(), "eventfd read");
}

}  // namespace

Event::Event(EventReset reset, bool initiallySet) : reset_(reset), fd_(CreateEventFd(initiallySet)) {}

Event::~Event() { close(fd_); }

void Event::Set() {
    const uint64_t one = 1;
    if (write(fd_, &one, sizeof one) == sizeof one) return;
    // EAGAIN: the counter is at its maximum, which still means "set".
    if (errno != EAGAIN) throw std::system_error(errno, std::generic_category(), "eventfd write");
}

void Event::Reset() { DrainCounter(fd_); }

bool Event::IsSet() const {
    pollfd fd{fd_, POLLIN, 0};
    return poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0;
}

bool Event::Wait(int timeoutMs) const {
    const WaitResult result = WaitAny({this}, timeoutMs);
    if (result.index == WaitResult::kFailed)
        throw std::system_error(result.error, std::generic_category(), "poll");
    return result.index == 0;
}

bool Event::TryWait() const { return reset_ == EventReset::Auto ? DrainCounter(fd_) : IsSet(); }
