#pragma once
// The last lines the program printed, for GET /api/v1/service, each also told to the page as a
// "line" event. An address's password never shows. Thread-safe.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class WebServiceLog {
  public:
    static constexpr size_t kLines = 200;

    // The line as it goes into the log.
    std::string Add(const std::string& line);
    std::vector<std::string> Lines() const;

  private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};
