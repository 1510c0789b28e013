#pragma once
// SIGTERM, SIGINT and SIGHUP as readable events of a descriptor (signalfd), so the event loop
// handles them as it handles a socket and no work runs in a signal handler. Make it before any
// thread starts: the threads inherit the blocked signals, which then reach only the descriptor.
// Some threads the C library starts open every signal (getaddrinfo_a's notification runs with
// an empty mask), so one of these signals can still land on such a thread: a handler then only
// writes its number to a pipe, which Take reads as well, so it is never the default action that
// ends the process. Qt-free.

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
    // The pipe's end the handler's signals arrive on; -1 when it could not be made.
    int StrayDescriptor() const { return strayRead_; }
    const std::string& Error() const { return error_; }
    // The next signal that arrived; empty when none waits.
    std::optional<int> Take() const;

  private:
    int fd_ = -1;
    int strayRead_ = -1;
    int strayWrite_ = -1;
    std::string error_;
};
