#pragma once

#include <initializer_list>
#include <span>
#include <vector>

class WaitableSignal;

// One thing to wait for: an event (any WaitableSignal), or a descriptor with poll() flags (POLLIN, POLLOUT).
// A negative fd is skipped, so a caller can stop polling a hung-up port without rebuilding its list.
struct Waitable {
    Waitable(const WaitableSignal* event);  // implicit, so a list can mix events and descriptors
    Waitable(int fd, short events);

    const WaitableSignal* event = nullptr;
    int fd = -1;
    short events = 0;
};

struct WaitResult {
    static constexpr int kTimedOut = -1;
    static constexpr int kFailed = -2;

    int index = kTimedOut;  // the first ready item in list order, or kTimedOut / kFailed
    short revents = 0;      // of that item, so POLLHUP and POLLERR on a port are visible
    int error = 0;          // errno when index is kFailed
};

// Waits until an item is ready or timeoutMs passes (-1: forever). An auto-reset event that is
// reported is consumed; if another waiter takes it first, the wait goes on for the time left.
WaitResult WaitAny(std::span<const Waitable> items, int timeoutMs);
// The same, and every item's poll() flags of that wake in *revents, one per item (0: not ready), so
// a caller serves each ready descriptor and passes the others by.
WaitResult WaitAny(std::span<const Waitable> items, int timeoutMs, std::vector<short>* revents);

inline WaitResult WaitAny(std::initializer_list<Waitable> items, int timeoutMs) {
    return WaitAny(std::span(items.begin(), items.size()), timeoutMs);
}
