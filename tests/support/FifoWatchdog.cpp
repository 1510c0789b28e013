#include "tests/support/FifoWatchdog.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "tests/support/WaitUntil.h"

FifoWatchdog::FifoWatchdog(std::string fifo) : fifo_(std::move(fifo)), thread_([this] { Watch(); }) {}

FifoWatchdog::~FifoWatchdog() {
    ended_ = true;
    thread_.join();
}

void FifoWatchdog::Watch() {
    if (WaitUntil([this] { return ended_.load(); })) return;
    fired_ = true;
    // A writer's open succeeds only while a reader is there, and frees one waiting in its own.
    WaitUntil(
        [this] {
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            return ended_.load();
        },
        std::chrono::hours(1));
}
