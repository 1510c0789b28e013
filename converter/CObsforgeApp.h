#pragma once
// Obsforge's start-up: reads the command line and, with -F and -D, converts the listed logs one
// after another in batch mode, writing its messages to the given stream. Without those switches
// it takes the shell's form, obsforge [-o DIR] [-c SETTINGS] LOG..., and converts the logs given
// as arguments the same way. No window is created.

#include <ostream>
#include <string>
#include <vector>

#include "logtools/rinex/RinexTypes.h"
#include "platform/MessageRouter.h"

class BatchConsoleReporter;
class BatchOutputGuard;
class CRinexCommandLineInfo;
class ObsforgeConversionRunner;
struct ObsforgeShellCommandLine;

class CObsforgeApp {
  public:
    // The router the conversions' threads are made with; it outlives the app. A run reports on the
    // conversion's own thread and never needs it delivered.
    explicit CObsforgeApp(MessageRouter& router) : router_(router) {}

    static constexpr int kExitSuccess = 0;
    static constexpr int kExitFailure = 1;  // a batch in which a file failed or none converted
    static constexpr int kExitUsage = 2;    // no batch: a switch, its file or a log is missing
    // Stopped by SIGTERM or SIGINT: this plus the signal's number, as a shell reports it.
    static constexpr int kExitSignalBase = 128;

    // The whole run; the process's exit status. Success only when every listed file converted and
    // at least one was listed. SIGTERM or SIGINT during a batch stops it, its unfinished output
    // removed. What the run does goes to out; a mistake in the shell form's command line to err.
    int Run(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

  private:
    // What one batch converts, and where, from either form of the command line.
    struct BatchRequest {
        std::vector<std::string> paths;
        std::string listFile;               // the -F file, named for a skipped empty line; empty: none
        std::string outputDirectory;        // with its trailing separator
        bool outputDirectoryGiven = false;  // on the command line: the settings' folder does not replace it
        bool hasSettingsFile = false;
        std::string settingsFile;
    };

    int RunBatch(const CRinexCommandLineInfo& info, BatchConsoleReporter& console);
    int RunShellForm(const ObsforgeShellCommandLine& line, BatchConsoleReporter& console, std::ostream& err);
    int ConvertFiles(const BatchRequest& request, BatchConsoleReporter& console);
    // Converts one listed path with the batch's job record, which keeps the path's title (and
    // marker name); true when its files are written.
    bool ConvertListedFile(const std::string& path, bool titleAsMarkerName, RinexJobParams& job,
                           ObsforgeConversionRunner& runner, BatchOutputGuard& guard,
                           BatchConsoleReporter& console);

    MessageRouter& router_;
};
