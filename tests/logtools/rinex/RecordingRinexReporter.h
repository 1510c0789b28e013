#pragma once
// A reporter that keeps every report of a conversion in order, for any thread to read, and can
// run a test's action on a report.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "logtools/rinex/RinexReporter.h"

struct RinexReport {
    enum Kind { kProgress, kStatus, kLeapSeconds, kNotice, kResult } kind;
    int64_t bytes = 0;
    int value = 0;  // percent or result code
    std::string text;
};

class RecordingRinexReporter : public RinexReporter {
  public:
    // Runs on the converting thread after a progress report has been recorded.
    std::function<void(int percent)> onProgress;

    void Progress(int64_t bytes, int percent) override;
    void Status(const std::string& text) override;
    void LeapSeconds(const std::string& text) override;
    void Notice(const std::string& text) override;
    void Result(int code) override;

    std::vector<RinexReport> Reports() const;
    std::vector<std::string> Texts(RinexReport::Kind kind) const;
    // Waits until a report of the kind is recorded; false after the time-out.
    bool WaitFor(RinexReport::Kind kind, int timeoutMs);
    size_t Count() const;

  private:
    void Add(RinexReport report);

    mutable std::mutex mutex_;
    std::condition_variable added_;
    std::vector<RinexReport> reports_;
};
