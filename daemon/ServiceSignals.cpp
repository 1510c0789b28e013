#include "daemon/ServiceSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kHandled[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe the handler writes to; one service per process.
std::atomic<int> strayPipe{-1};

sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kHandled) sigaddset(&set, signal);
    return set;
}

// Async-signal-safe: one byte, written or not; errno kept for the code it interrupted.
void OnStraySignal(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    const int fd = strayPipe.load();
    // A full pipe holds signals enough already.
    if (fd >= 0 && write(fd, &number, 1) < 0) errno = savedErrno;
    errno = savedErrno;
}

}  // namespace

ServiceSignals::ServiceSignals() {
    const sigset_t set = HandledSignals();
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
        error_ = std::strerror(error);
        return;
    }
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    strayRead_ = ends[0];
    strayWrite_ = ends[1];
    strayPipe.store(strayWrite_);
    struct sigaction action {};
    action.sa_handler = OnStraySignal;
    action.sa_mask = set;
    action.sa_flags = SA_RESTART;
    for (const int signal : kHandled) {
        if (sigaction(signal, &action, nullptr) != 0) {
            error_ = std::strerror(errno);
            return;
        }
    }
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) error_ = std::strerror(errno);
}

ServiceSignals::~ServiceSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (const int signal : kHandled) sigaction(signal, &action, nullptr);
    strayPipe.store(-1);
    for (const int fd : {fd_, strayRead_, strayWrite_})
        if (fd >= 0) close(fd);
}

std::optional<int> ServiceSignals::Take() const {
    signalfd_siginfo info{};
    if (fd_ >= 0 && read(fd_, &info, sizeof info) == ssize_t(sizeof info)) return int(info.ssi_signo);
    unsigned char number = 0;
    if (strayRead_ >= 0 && read(strayRead_, &number, 1) == 1) return int(number);
    return std::nullopt;
}
