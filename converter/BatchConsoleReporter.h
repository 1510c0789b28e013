#pragma once
// Where batch mode's messages go: what the conversion does and achieves, one per line on one
// stream (standard output), and its failures and refusals on another (standard error, after the
// program's name) or, as the list form has it, on the same one; in the order they happen.

#include <mutex>
#include <ostream>
#include <string>
#include <utility>

#include "logtools/rinex/RinexReporter.h"

class BatchConsoleReporter : public RinexReporter {
  public:
    // Everything on out.
    explicit BatchConsoleReporter(std::ostream& out) : out_(out), err_(out) {}
    // Failures on err, each after failurePrefix.
    BatchConsoleReporter(std::ostream& out, std::ostream& err, std::string failurePrefix)
        : out_(out), err_(err), failurePrefix_(std::move(failurePrefix)) {}

    // The text without its trailing line ends, then one line end; flushed at once.
    void Message(const std::string& text);
    // The same on the failures' stream.
    void Failure(const std::string& text);

    // Progress is not shown: the batch has no window to show it in.
    void Progress(int64_t, int) override {}
    void Status(const std::string& text) override { Message(text); }
    void LeapSeconds(const std::string& text) override { Message("Leap Seconds: " + text); }
    void Notice(const std::string& text) override { Failure(text); }
    // The result's text, a failure; none for a converted file.
    void Result(int code) override;

  private:
    void WriteLine(std::ostream& stream, const std::string& prefix, const std::string& text);

    std::mutex mutex_;
    std::ostream& out_;
    std::ostream& err_;
    const std::string failurePrefix_;
};
