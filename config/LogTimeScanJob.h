#pragma once
// The scan of a log's time span, and the jump search after it, as a job for an OwnedWorker. The
// job only reads the log and computes; the UI thread receives its result through the worker's
// handoff, ahead of the job's last report, and opens and positions the playback itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/LogTimeScan.h"
#include "platform/OwnedWorker.h"

struct LogScanRequest {
    std::string path;
    std::string timeName;                // bracketed
    std::optional<uint32_t> jumpSecond;  // set for a jump, already accepted
};

struct LogScanResult {
    bool opened = false;  // the log could be opened
    bool read = false;    // and read to the end of the work
    LogTimeScan::Span span;
    std::optional<LogTimeScan::Jump> jump;  // for a jump whose log holds the message
    std::vector<std::string> notices;       // the jump's message boxes, in order
};

class LogTimeScanJob {
  public:
    using Apply = std::function<void(const LogScanResult&)>;

    // Statuses "Scanning <name> " (and "Jumping <name>"), the result handed to apply on the UI
    // thread, then the last report "Scan Done" (failed when the log could not be opened or read,
    // with the system's box text).
    static OwnedWorker::Job Make(LogScanRequest request, const UiThreadHandoff& handoff, Apply apply);
    // The work itself, on the calling thread.
    static LogScanResult Run(const LogScanRequest& request, const Event& stop, WorkerReporter& reporter);

    // "GPS Start Time = %04u : %u" and "GPS End Time = %04u : %06u" of the span, in seconds.
    static std::string StartText(const LogTimeScan::Span& span);
    static std::string EndText(const LogTimeScan::Span& span);
};
