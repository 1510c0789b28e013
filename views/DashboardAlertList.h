#pragma once
// The dashboard's receiver alerts, newest first, at most 101: the 102nd alert drops the oldest.
// Qt-free.

#include <cstddef>
#include <deque>
#include <string>

class DashboardAlertList {
  public:
    static constexpr size_t kMaxRows = 101;

    struct Row {
        std::string time;
        std::string message;
    };

    void Add(std::string time, std::string message);
    void Clear() { rows_.clear(); }
    const std::deque<Row>& Rows() const { return rows_; }

    // The alert text of a reply as received: up to its line end, bytes outside printable ASCII
    // as '?'.
    static std::string AlertText(const char* data, size_t length);

  private:
    std::deque<Row> rows_;
};
