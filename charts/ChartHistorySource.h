#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "history/ReceiverHistory.h"

// The history the charts show: the program's live one, or one read from a log file for the charts
// alone, until the user goes back to live. Each switch is a new generation, so a chart knows to
// redraw. The owner's thread only.
class ChartHistorySource {
  public:
    // The live history outlives the source.
    explicit ChartHistorySource(const ReceiverHistory& live) : live_(live) {}

    const ReceiverHistory& Current() const { return file_ ? *file_ : live_; }
    bool IsLive() const { return file_ == nullptr; }
    // The log file shown; empty while live.
    const std::string& FileName() const { return fileName_; }
    uint64_t Generation() const { return generation_; }

    void ShowFile(std::unique_ptr<ReceiverHistory> history, std::string fileName);
    void ShowLive();

  private:
    const ReceiverHistory& live_;
    std::unique_ptr<ReceiverHistory> file_;
    std::string fileName_;
    uint64_t generation_ = 0;
};
