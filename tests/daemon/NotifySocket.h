#pragma once
// systemd's end of sd_notify for a test: a datagram socket in a temporary folder (or, named "@..."
// as systemd names one, in the abstract namespace) whose name goes to the service as NOTIFY_SOCKET. A thread of its own reads it all along, as systemd does, so the
// service's sends never wait for the test; each datagram is kept as it came.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NotifySocket {
  public:
    // Throws std::runtime_error when the socket cannot be made.
    explicit NotifySocket(const std::string& path);
    ~NotifySocket();
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    const std::string& Path() const { return path_; }
    // How many datagrams so far hold text.
    size_t CountHolding(const std::string& text) const;
    // Every datagram so far, as it came.
    std::vector<std::string> Datagrams() const;

  private:
    void Read();

    std::string path_;
    int fd_ = -1;
    mutable std::mutex mutex_;
    std::vector<std::string> datagrams_;
    std::atomic<bool> stop_{false};
    // Last: it reads into the members above.
    std::thread reader_;
};
