#pragma once
// The scan of a log's time span, and the jump search after it, as a job for an OwnedWorker. The
// job only reads the log and computes; the UI thread receives its result through the worker's
// handoff, ahead of the job's last report, and opens and positions the playback itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "playback/LogTimeScan.h"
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
    std::vector<std::string> notices;       // message boxes to show before anything opens, in order
};

class LogTimeScanJob {
  public:
    using Apply = std::function<void(const LogScanResult&)>;
    // The jump search's own status line.
    using SearchStatus = std::function<void(const std::string&)>;

    static constexpr const char* kScanDone = "Scan Done";
    static constexpr const char* kJumpDone = "Jump Done";
    static constexpr const char* kLookingForStart = "Looking for start location ";
    static constexpr const char* kStartFound = "Start location found at ";

    // Statuses "Scanning <name> ", "Scan Done" and, for a jump, "Jumping <name>"; the search
    // status "Looking for start location " as the jump search reads on to its frame; the result
    // handed to apply. All reach the UI thread in order, ahead of the job's last report (failed
    // when the log could not be opened or read, with the box's text).
    static OwnedWorker::Job Make(LogScanRequest request, const UiThreadHandoff& handoff,
                                 SearchStatus searchStatus, Apply apply);
    // The work itself, on the calling thread; searchStatus is called on it too.
    static LogScanResult Run(const LogScanRequest& request, const Event& stop, WorkerReporter& reporter,
                             const SearchStatus& searchStatus);

    // "GPS Start Time = %04u : %u" and "GPS End Time = %04u : %06u" of the span, in seconds.
    static std::string StartText(const LogTimeScan::Span& span);
    static std::string EndText(const LogTimeScan::Span& span);
};
