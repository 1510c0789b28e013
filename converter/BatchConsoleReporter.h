#pragma once
// Where batch mode's messages go: the conversion's reports and the batch's own messages, one per
// line on the given stream (standard output), in the order they happen.

#include <mutex>
#include <ostream>
#include <string>

#include "logtools/rinex/RinexReporter.h"

class BatchConsoleReporter : public RinexReporter {
  public:
    explicit BatchConsoleReporter(std::ostream& out) : out_(out) {}

    // The text without its trailing line ends, then one line end; flushed at once.
    void Message(const std::string& text);

    // Progress is not shown: the batch has no window to show it in.
    void Progress(int64_t, int) override {}
    void Status(const std::string& text) override { Message(text); }
    void LeapSeconds(const std::string& text) override { Message("Leap Seconds: " + text); }
    void Notice(const std::string& text) override { Message(text); }
    // The result's text; none for a converted file.
    void Result(int code) override;

  private:
    std::mutex mutex_;
    std::ostream& out_;
};
