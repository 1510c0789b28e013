#pragma once
// Tells systemd how the service is doing (sd_notify): READY=1, STATUS=..., WATCHDOG=1,
// STOPPING=1. Without libsystemd at build time, or when systemd did not start the service
// (no NOTIFY_SOCKET), nothing is sent. Qt-free.

#include <optional>
#include <string>

class ServiceNotifier {
  public:
    ServiceNotifier();

    // One or more "KEY=value" lines; false when nothing was sent.
    bool Notify(const std::string& state) const;
    // How often the watchdog wants to hear from the service (half its time-out); empty when it
    // watches nothing.
    std::optional<int> WatchdogPeriodMs() const { return watchdogPeriodMs_; }

  private:
    std::optional<int> watchdogPeriodMs_;
};
