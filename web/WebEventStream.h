#pragma once
// One client's Server-Sent Events stream over a hub subscription, as the server pulls its bytes:
// "event: NAME\ndata: JSON\n\n" per event, a ": keep-alive" comment when nothing was sent for the
// keep-alive interval (so proxies and the browser keep the connection), and "event: dropped" with
// how many events a client too slow to keep up lost. Read blocks until there is something to send;
// it ends once the hub or the stream is closed, or once the client is no longer admitted (signed
// out, its session expired), which it asks again now and then.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "web/WebEventHub.h"

class WebEventStream {
  public:
    WebEventStream(std::shared_ptr<WebEventHub::Subscription> subscription,
                   std::chrono::milliseconds keepAlive);

    // Copies at most max bytes of the stream into buffer: how many, or 0 at its end.
    size_t Read(char* buffer, size_t max);
    // From another thread: makes Read end now (the server stops).
    void Close();
    // Before the first Read: stillAdmitted is asked again, between events, once every interval.
    void CheckAdmission(std::function<bool()> stillAdmitted, const Clock& clock,
                        std::chrono::milliseconds every);

    // The wire form of one event; a line break in the data starts another data line.
    static std::string Format(const WebEventHub::Event& event);

  private:
    void Refill();
    bool Admitted();

    std::shared_ptr<WebEventHub::Subscription> subscription_;
    const std::chrono::milliseconds keepAlive_;
    std::string pending_;
    size_t sent_ = 0;  // of pending_
    uint64_t droppedTold_ = 0;
    std::function<bool()> stillAdmitted_;
    const Clock* clock_ = nullptr;
    std::chrono::milliseconds admissionEvery_{0};
    Clock::TimePoint lastAdmitted_{};
};
