#pragma once
// Runs one configured handler over a log: header, then DumpNext until the end of the log, a
// cancel or a failure; with splitting, a new numbered file (with the header again) after each
// file that has more than kDumpSplitLineCount data lines.

#include <atomic>
#include <cstdio>
#include <functional>

#include "logtools/dump/DumpMessageHandler.h"
#include "logtools/dump/DumpOutputFiles.h"

enum class DumpRunEnd { kEndOfLog, kCancelled, kReadFailed, kOutputFailed };

struct DumpRunOptions {
    bool split = false;
    const std::atomic<bool>* cancel = nullptr;  // may be null
    std::function<void(int percent)> progress;  // called when the percentage read changes; may be empty
};

// outputs must hold its open first file; on kOutputFailed outputs names the file and the failure.
DumpRunEnd RunDumpHandler(DumpMessageHandler& handler, FILE* log, DumpOutputFiles& outputs,
                          const DumpRunOptions& options);
