#pragma once
// Keeps the web server's messages from flooding the service's log: a scan of the port or a crowd
// of browsers at the connection limit would otherwise write a line per connection. At most a few
// lines a minute pass; the first line after a held-back run says how many were held back.
// Thread-safe.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Clock.h"

class WebReportThrottle {
  public:
    static constexpr int kLinesPerMinute = 10;

    explicit WebReportThrottle(const Clock& clock);

    // The line to report, or nothing while lines are held back.
    std::optional<std::string> Pass(const std::string& line);

  private:
    const Clock& clock_;
    std::mutex mutex_;
    Clock::TimePoint windowStart_{};
    bool started_ = false;
    int passed_ = 0;
    uint64_t heldBack_ = 0;
};
