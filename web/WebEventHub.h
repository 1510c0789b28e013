#pragma once
// Live values for the page's Server-Sent Events stream (/api/v1/events): each publication goes to
// every subscriber's bounded queue; a subscriber that falls behind loses its oldest events and is
// told how many. Thread-safe: published from the router's thread, read from the server's.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WebEventHub {
  public:
    static constexpr size_t kQueueLimit = 64;

    struct Event {
        std::string name;  // "state", "base", "logs", "job", "line"
        std::string data;  // one JSON object on one line
    };

    class Subscription;

    // The last event of each name is kept and given first to a new subscriber.
    void Publish(const std::string& name, const std::string& json);
    std::shared_ptr<Subscription> Subscribe();
    // Wakes every subscriber for good (the server stops).
    void Close();

    class Subscription {
      public:
        // Waits up to timeoutMs for events; empty on a time-out or once the hub is closed.
        std::vector<Event> Take(int timeoutMs);
        bool Closed() const;
        uint64_t Dropped() const;
        // Ends this subscription alone, waking its Take (its reader goes away).
        void Close();

      private:
        friend class WebEventHub;
        mutable std::mutex mutex_;
        std::condition_variable ready_;
        std::deque<Event> queue_;
        uint64_t dropped_ = 0;
        bool closed_ = false;
    };

  private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<Subscription>> subscribers_;
    std::vector<Event> last_;
    bool closed_ = false;
};
