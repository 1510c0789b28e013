#pragma once
// SIGTERM, SIGINT and SIGHUP as readable events of a descriptor (signalfd), so the event loop
// handles them as it handles a socket and no work runs in a signal handler. Make it before any
// thread starts: the threads inherit the blocked signals, which then reach only the descriptor.
// Qt-free.

#include <optional>
#include <string>

class ServiceSignals {
  public:
    ServiceSignals();
    ~ServiceSignals();
    ServiceSignals(const ServiceSignals&) = delete;
    ServiceSignals& operator=(const ServiceSignals&) = delete;

    // -1 when the descriptor could not be made (Error() says why).
    int Descriptor() const { return fd_; }
    const std::string& Error() const { return error_; }
    // The next signal that arrived; empty when none waits.
    std::optional<int> Take() const;

  private:
    int fd_ = -1;
    std::string error_;
};
