#include "daemon/ServiceSignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

ServiceSignals::ServiceSignals() {
    const sigset_t set = HandledSignals();
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
        error_ = std::strerror(error);
        return;
    }
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) error_ = std::strerror(errno);
}

ServiceSignals::~ServiceSignals() {
    if (fd_ >= 0) close(fd_);
}

std::optional<int> ServiceSignals::Take() const {
    signalfd_siginfo info{};
    const ssize_t got = read(fd_, &info, sizeof info);
    if (got != ssize_t(sizeof info)) return std::nullopt;
    return int(info.ssi_signo);
}
