#pragma once
// Tells systemd how the service is doing: READY=1, STATUS=..., WATCHDOG=1, STOPPING=1, one
// datagram each to the socket systemd names in NOTIFY_SOCKET (a path, or "@" and an abstract
// name). Spoken directly rather than through libsystemd, whose compression and crypto libraries
// would stay mapped all the service's life for these few datagrams. When systemd did not start
// the service (no NOTIFY_SOCKET), nothing is sent. Qt-free.

#include <optional>
#include <string>

class ServiceNotifier {
  public:
    // Reads NOTIFY_SOCKET, WATCHDOG_USEC and WATCHDOG_PID as they are now.
    ServiceNotifier();

    // One or more "KEY=value" lines; false when nothing was sent.
    bool Notify(const std::string& state) const;
    // How often the watchdog wants to hear from the service (half its time-out); empty when it
    // watches nothing, or watches another process.
    std::optional<int> WatchdogPeriodMs() const { return watchdogPeriodMs_; }

  private:
    std::string socketName_;
    std::optional<int> watchdogPeriodMs_;
};
