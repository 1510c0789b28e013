#pragma once
// Obsforge's start-up: reads the command line and, with -F and -D, converts the listed logs one
// after another in batch mode, writing its messages to the given stream. No window is created.

#include <ostream>
#include <string>

#include "logtools/rinex/RinexTypes.h"

class BatchConsoleReporter;
class BatchOutputGuard;
class CRinexCommandLineInfo;
class ObsforgeConversionRunner;

class CObsforgeApp {
  public:
    static constexpr int kExitSuccess = 0;
    static constexpr int kExitFailure = 1;  // a batch in which a file failed or none converted
    static constexpr int kExitUsage = 2;    // no batch: a switch or its file is missing
    // Stopped by SIGTERM or SIGINT: this plus the signal's number, as a shell reports it.
    static constexpr int kExitSignalBase = 128;

    // The whole run; the process's exit status. Success only when every listed file converted and
    // at least one was listed. SIGTERM or SIGINT during a batch stops it, its unfinished output
    // removed.
    int Run(int argc, const char* const argv[], std::ostream& out);

  private:
    int RunBatch(const CRinexCommandLineInfo& info, BatchConsoleReporter& console);
    // Converts one listed path with the batch's job record, which keeps the path's title (and
    // marker name); true when its files are written.
    bool ConvertListedFile(const std::string& path, bool titleAsMarkerName, RinexJobParams& job,
                           ObsforgeConversionRunner& runner, BatchOutputGuard& guard,
                           BatchConsoleReporter& console);
};
