#pragma once
// How the dump and scan worker reports while it runs. Every call comes from the worker's thread;
// the tool's window turns them into queued updates.

#include <string>

#include "logtools/dump/DumpLogScan.h"

class DumpReporter {
  public:
    virtual ~DumpReporter() = default;
    // Percent of the current row's log read, 0..100.
    virtual void Progress(int percent) = 0;
    // The status line: "Dumping [PVT1B] ", "Scanning [MEAS1B] ", "Done".
    virtual void Status(const std::string& text) = 0;
    // A message the user must read (the tool shows it in a box).
    virtual void Notice(const std::string& text) = 0;
    // New Start, End and Epochs cells of a scanned row.
    virtual void ScanSpan(int row, const DumpTimeSpan& span) = 0;
    // The last report of a run; the worker can be started again.
    virtual void Finished() = 0;
};
