#include "platform/WaitAny.h"

#include <poll.h>

#include <cerrno>
#include <vector>

#include "platform/Deadline.h"
#include "platform/WaitableSignal.h"

Waitable::Waitable(const WaitableSignal* event) : event(event), fd(event->Fd()), events(POLLIN) {}

Waitable::Waitable(int fd, short events) : fd(fd), events(events) {}

WaitResult WaitAny(std::span<const Waitable> items, int timeoutMs) { return WaitAny(items, timeoutMs, nullptr); }

WaitResult WaitAny(std::span<const Waitable> items, int timeoutMs, std::vector<short>* revents) {
    std::vector<pollfd> fds;
    fds.reserve(items.size());
    for (const Waitable& item : items) fds.push_back({item.fd, item.events, 0});

    const Deadline deadline(timeoutMs);
    for (;;) {
        const int remaining = deadline.RemainingMs();
        const int ready = poll(fds.data(), fds.size(), remaining);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return {WaitResult::kFailed, 0, errno};
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            if (items[i].event && !items[i].event->TryWait()) continue;  // another waiter took it
            if (revents) {
                revents->clear();
                for (const pollfd& fd : fds) revents->push_back(fd.revents);
            }
            return {static_cast<int>(i), fds[i].revents, 0};
        }
        if (ready == 0 || remaining == 0) return {};
    }
}
